/*
 * Renames through renameat2, whose flags let the kernel do the exchange, or the refusal to
 * overwrite, as one atomic step. Both public calls go through renameWithFlags, read errno after a
 * failure and sort it into a Failure: no such rename, two file systems, or any other error.
 * Nothing is kept between calls.
 */
#include "platform/FileSwap.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace platform::FileSwap {

QString errorDomain(Failure)
{
    return QStringLiteral("FileSwap");
}

QString localizedDescription(Failure failure)
{
    switch (failure) {
    case Failure::unsupported:
        return QCoreApplication::translate("FileSwap", "The file system can’t exchange items in one step.");
    case Failure::crossDevice:
        return QCoreApplication::translate("FileSwap", "The items are on different file systems.");
    case Failure::failed:
        return QCoreApplication::translate("FileSwap", "The item couldn’t be moved.");
    }
    return {};
}

namespace {

int renameWithFlags(const QString &from, const QString &to, unsigned int flags)
{
    // AT_FDCWD resolves relative paths against the working directory, as plain rename does. The
    // encoded names are temporaries that live until the call returns.
    return ::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(), flags);
}

bool isUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

} // namespace

Result<void> exchange(const QString &first, const QString &second)
{
    if (renameWithFlags(first, second, RENAME_EXCHANGE) == 0)
        return {};
    // Saved at once: later calls, logging among them, may overwrite errno.
    const int error = errno;
    if (isUnsupported(error))
        return failure(Failure::unsupported);
    if (error == EXDEV)
        return failure(Failure::crossDevice);
    qCWarning(lcPlatform) << "Could not exchange" << first << "and" << second << ":" << std::strerror(error);
    return failure(Failure::failed);
}

Result<void> moveNoReplace(const QString &from, const QString &to)
{
    if (renameWithFlags(from, to, RENAME_NOREPLACE) == 0)
        return {};
    int error = errno;
    // QFileInfo::exists follows links and is false for a dangling one, hence the isSymLink test: a
    // plain rename would replace such a link.
    if (isUnsupported(error)) {
        // The check and the rename are two steps here; the file systems without the flag are
        // few (some network ones), and a rival in between is the only gap.
        if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
            return failure(Failure::failed);
        if (renameWithFlags(from, to, 0) == 0)
            return {};
        // The tests below must judge the plain rename, not the refused first attempt.
        error = errno;
    }
    if (error == EXDEV)
        return failure(Failure::crossDevice);
    qCWarning(lcPlatform) << "Could not move" << from << "to" << to << ":" << std::strerror(error);
    return failure(Failure::failed);
}

} // namespace platform::FileSwap
