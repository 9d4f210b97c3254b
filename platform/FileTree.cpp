/*
 * Copies a file, link or folder tree, and compares two such trees. Both walks begin with lstat, so
 * a link is handled as a link and not followed, then branch on the item's type and call themselves
 * for a folder's entries. copy stops at the first failure and leaves what it has already written,
 * so clearing that away is up to the caller.
 */
#include "platform/FileTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace platform::FileTree {

QString errorDomain(Failure)
{
    return QStringLiteral("FileTree");
}

QString localizedDescription(Failure failure)
{
    switch (failure) {
    case Failure::unsupportedItem:
        return QCoreApplication::translate("FileTree", "The folder holds an item that can’t be copied.");
    case Failure::readFailed:
        return QCoreApplication::translate("FileTree", "An item couldn’t be read.");
    case Failure::writeFailed:
        return QCoreApplication::translate("FileTree", "An item couldn’t be written.");
    }
    return {};
}

namespace {

std::optional<struct stat> statusOf(const QString &path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return status;
}

std::optional<QByteArray> linkTarget(const QString &path, off_t size)
{
    // One byte more than lstat reported. A read that fills the buffer may have been cut short, so
    // it counts as a failure: for a size of 7 the buffer is 8, and reading 7 passes while 8 does
    // not.
    QByteArray target(static_cast<qsizetype>(size) + 1, '\0');
    const ssize_t read = ::readlink(QFile::encodeName(path).constData(), target.data(), static_cast<size_t>(target.size()));
    if (read < 0 || read >= target.size())
        return std::nullopt;
    target.truncate(read);
    return target;
}

QStringList entries(const QString &folder)
{
    // Hidden and System bring in dot files, dangling links and special files, so copy fails on an
    // item it can't handle instead of leaving it out silently. Sorting by name lets matches
    // compare two lists directly.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

Result<void> copyFile(const QString &from, const QString &to, mode_t mode)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return failure(Failure::readFailed);
    QFile target(to);
    const QFile::Permissions permissions = source.permissions() | QFile::WriteOwner;
    // NewOnly refuses a target that already exists. The umask may narrow these first permissions;
    // fchmod sets the final ones.
    if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions))
        return failure(Failure::writeFailed);
    QByteArray block;
    for (;;) {
        block = source.read(256 * 1024);
        if (block.isEmpty()) {
            // An empty block means either the end or a read error, and only atEnd tells them
            // apart.
            if (!source.atEnd())
                return failure(Failure::readFailed);
            break;
        }
        if (target.write(block) != block.size())
            return failure(Failure::writeFailed);
    }
    // Writes out what is still buffered while a full disk can be reported; the destructor could
    // not do so.
    if (!target.flush())
        return failure(Failure::writeFailed);
    // The bits as they were (a read-only file stays read-only), set-id bits left out.
    if (::fchmod(target.handle(), mode & 0777) != 0)
        return failure(Failure::writeFailed);
    return {};
}

} // namespace

Result<void> copy(const QString &from, const QString &to)
{
    const auto status = statusOf(from);
    if (!status)
        return failure(Failure::readFailed);
    if (S_ISLNK(status->st_mode)) {
        const auto target = linkTarget(from, status->st_size);
        if (!target)
            return failure(Failure::readFailed);
        if (::symlink(target->constData(), QFile::encodeName(to).constData()) != 0)
            return failure(Failure::writeFailed);
        return {};
    }
    if (S_ISREG(status->st_mode))
        return copyFile(from, to, status->st_mode);
    if (!S_ISDIR(status->st_mode))
        return failure(Failure::unsupportedItem);
    // Fails if anything stands at the target, so trees are never merged. Until the contents are
    // in, only the owner has access.
    if (::mkdir(QFile::encodeName(to).constData(), 0700) != 0)
        return failure(Failure::writeFailed);
    for (const QString &name : entries(from)) {
        if (auto copied = copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name); !copied)
            return copied;
    }
    // The folder's own bits last: a folder without write permission still took its contents.
    if (::chmod(QFile::encodeName(to).constData(), status->st_mode & 0777) != 0)
        return failure(Failure::writeFailed);
    return {};
}

// Compares type, permission bits, link targets, file sizes and entry names; the bytes of files are
// not read. Set-id bits are ignored because copy drops them. A missing item or a special file
// never matches.
bool matches(const QString &first, const QString &second)
{
    const auto a = statusOf(first);
    const auto b = statusOf(second);
    if (!a || !b || (a->st_mode & S_IFMT) != (b->st_mode & S_IFMT) || (a->st_mode & 0777) != (b->st_mode & 0777))
        return false;
    if (S_ISLNK(a->st_mode))
        return linkTarget(first, a->st_size) == linkTarget(second, b->st_size);
    if (S_ISREG(a->st_mode))
        return a->st_size == b->st_size;
    if (!S_ISDIR(a->st_mode))
        return false;
    const QStringList names = entries(first);
    if (names != entries(second))
        return false;
    for (const QString &name : names) {
        if (!matches(first + QLatin1Char('/') + name, second + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

} // namespace platform::FileTree
