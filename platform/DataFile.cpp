#include "platform/DataFile.h"

#include "platform/Logging.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString keptInfix = QStringLiteral(".unreadable-");

Error dataFileError(platform::DataFileError error, const QString &detail)
{
    QString text = platform::localizedDescription(error);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return Error(platform::errorDomain(error), int(error), text);
}

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A name for kept bytes that nothing has yet: with the time, so that the user can tell the
// copies of several starts apart.
QString freeKeptName(const QString &path)
{
    const QString base = path + keptInfix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    return candidate;
}

// A copy kept earlier that holds exactly these bytes, if there is one.
QString identicalKeptCopy(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QFileInfoList kept = info.dir().entryInfoList(
        {info.fileName() + keptInfix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &candidate : kept) {
        if (candidate.isSymLink() || candidate.size() != bytes.size())
            continue;
        const Result<QByteArray> content = platform::readDataFile(candidate.filePath());
        if (content && *content == bytes)
            return candidate.filePath();
    }
    return {};
}

} // namespace

namespace platform {

QString errorDomain(DataFileError)
{
    return QStringLiteral("DataFileError");
}

QString localizedDescription(DataFileError error)
{
    switch (error) {
    case DataFileError::notFound:
        return QCoreApplication::translate("DataFileError", "There is no file.");
    case DataFileError::notRegularFile:
        return QCoreApplication::translate("DataFileError", "It is not a regular file.");
    case DataFileError::tooLarge:
        return QCoreApplication::translate("DataFileError", "The file is too large.");
    case DataFileError::cannotRead:
        return QCoreApplication::translate("DataFileError", "The file could not be read.");
    case DataFileError::cannotWrite:
        return QCoreApplication::translate("DataFileError", "The file could not be written.");
    case DataFileError::cannotKeepDamagedFile:
        return QCoreApplication::translate(
            "DataFileError", "The damaged file could not be kept aside, so it was not written over.");
    }
    return {};
}

Result<QByteArray> readDataFile(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a pipe waits for a writer for ever; with it, the open
    // returns at once and the check below refuses the pipe. A regular file ignores the flag.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT)
            return failure(dataFileError(DataFileError::notFound, {}));
        return failure(dataFileError(DataFileError::cannotRead, systemError(code)));
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        return failure(dataFileError(DataFileError::cannotRead, systemError(code)));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return failure(dataFileError(DataFileError::notRegularFile, {}));
    }
    if (status.st_size > maxDataFileSize) {
        ::close(fd);
        return failure(dataFileError(DataFileError::tooLarge, {}));
    }

    // The file may grow while it is read: never more than the cap plus one byte, which tells.
    // Allocated at its exact size: resize() would round a large file's buffer up to the next
    // power of two, and a file the program keeps after reading would keep that slack too.
    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (bytes.size() > maxDataFileSize)
                break;
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxDataFileSize + 1));
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int code = errno;
            ::close(fd);
            return failure(dataFileError(DataFileError::cannotRead, systemError(code)));
        }
        if (count == 0)
            break;
        filled += count;
    }
    ::close(fd);
    if (filled > maxDataFileSize)
        return failure(dataFileError(DataFileError::tooLarge, {}));
    bytes.truncate(filled);
    return bytes;
}

class DamagedFile::Private
{
public:
    QString path;
    QMutex mutex;
    // Under the mutex: where the bytes are kept; the path itself when there is nothing to keep.
    QString keptPath;
};

DamagedFile::DamagedFile(QString path)
    : d(std::make_unique<Private>())
{
    d->path = std::move(path);
    // Only the bytes of a regular file can be copied; anything else is kept by moving it aside.
    const Result<QByteArray> bytes = readDataFile(d->path);
    if (!bytes) {
        if (bytes.error().is(DataFileError::notFound))
            d->keptPath = d->path;
        return;
    }
    if (bytes->isEmpty()) {
        d->keptPath = d->path; // holds nothing to keep
        return;
    }
    const QString identical = identicalKeptCopy(d->path, *bytes);
    if (!identical.isEmpty()) {
        d->keptPath = identical;
        return;
    }
    const QString target = freeKeptName(d->path);
    // QFile::copy writes a temporary file that it renames only when the copy is whole: a
    // failed copy (a full disk) leaves nothing behind under the kept name.
    if (QFile::copy(d->path, target))
        d->keptPath = target;
}

DamagedFile::~DamagedFile() = default;

const QString &DamagedFile::path() const
{
    return d->path;
}

QString DamagedFile::keptPath() const
{
    QMutexLocker lock(&d->mutex);
    return d->keptPath == d->path ? QString() : d->keptPath;
}

Result<void> DamagedFile::keepBeforeWrite()
{
    QMutexLocker lock(&d->mutex);
    if (!d->keptPath.isEmpty())
        return {};
    const QByteArray from = QFile::encodeName(d->path);
    struct stat status {};
    const bool gone = ::lstat(from.constData(), &status) != 0 && errno == ENOENT;
    // Gone by other hands, no write of ours can destroy it any more; a folder in the way
    // makes the write fail without harm, and is never moved.
    if (gone || S_ISDIR(status.st_mode)) {
        d->keptPath = d->path;
        return {};
    }
    const QString target = freeKeptName(d->path);
    // A rename, unlike a copy, needs no space on the disk, and moves a pipe or a link as it
    // is. RENAME_NOREPLACE never replaces a file that took the name meanwhile.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(target).constData(), RENAME_NOREPLACE)
        != 0) {
        const QString why = systemError(errno);
        qCWarning(lcPlatform).noquote() << "Could not move the damaged file" << d->path << "aside to" << target << "-"
                                        << why;
        return failure(dataFileError(DataFileError::cannotKeepDamagedFile, why));
    }
    qCWarning(lcPlatform).noquote() << "Moved the damaged file" << d->path << "aside to" << target;
    d->keptPath = target;
    return {};
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

Result<void> writeDataFile(const QString &path, const QByteArray &bytes, DamagedFile *damaged)
{
    return writeDataFile(path, QList<QByteArray> {bytes}, damaged);
}

Result<void> writeDataFile(const QString &path, const QList<QByteArray> &parts, DamagedFile *damaged)
{
    // Parts given whole are written as they are, a null one as nothing.
    return writeDataFile(path, parts.size(), [&parts](qsizetype index) {
        return parts.at(index).isNull() ? QByteArray("") : parts.at(index);
    }, damaged);
}

Result<void> writeDataFile(
    const QString &path, qsizetype count, const std::function<QByteArray(qsizetype)> &part, DamagedFile *damaged)
{
    if (damaged && QFileInfo(damaged->path()).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        Result<void> kept = damaged->keepBeforeWrite();
        if (!kept)
            return kept;
    }
    QSaveFile file(path);
    // A short write (a full disk, the file-size limit) leaves the device without an error of
    // its own ("Unknown error"): the system's reason is taken right after the step that
    // failed, before anything else can change errno, so that the log names it (ENOSPC: "No
    // space left on device"). errno is cleared before each step, so a step that failed
    // without a system call keeps the device's own text.
    int code = 0;
    bool unmadePart = false;
    const auto step = [&code](auto &&run) {
        errno = 0;
        const bool succeeded = run();
        if (!succeeded)
            code = errno;
        return succeeded;
    };
    const bool written = step([&file] { return file.open(QIODevice::WriteOnly); })
        && [&] {
               for (qsizetype index = 0; index < count; ++index) {
                   const QByteArray bytes = part(index);
                   if (bytes.isNull()) {
                       unmadePart = true;
                       return false;
                   }
                   if (!step([&] { return file.write(bytes) == bytes.size(); }))
                       return false;
               }
               return true;
           }()
        && step([&file] { return commitWhole(file); });
    if (!written) {
        const QString why = unmadePart ? QStringLiteral("a part of the file could not be made")
            : code != 0                ? systemError(code)
                                       : file.errorString();
        // An uncommitted QSaveFile discards its temporary file: the old file stays as it was.
        file.cancelWriting();
        return failure(dataFileError(DataFileError::cannotWrite, why));
    }
    return {};
}

} // namespace platform
