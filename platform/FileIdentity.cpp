/*
 * Asks the file system which item a path leads to and what its stamp is, and finds an item again
 * by its device and inode. fileStatus() makes the system calls, and fileIdentity() keeps the
 * identity half of its answer. Both findInFolder() overloads run that lookup on the entries of one
 * folder, without entering subfolders. Nothing is kept between calls, so an answer holds only for
 * the moment it was read.
 */
#include "platform/FileIdentity.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

qint64 nanoseconds(const struct statx_timestamp &time)
{
    return qint64(time.tv_sec) * 1'000'000'000 + qint64(time.tv_nsec);
}

} // namespace

bool FileStamp::canBe(const FileStamp &recorded) const
{
    // A size of -1 marks a record that was never filled, so it rules nothing out.
    if (recorded.size < 0)
        return true;
    // Equal birth times settle it even after a write: an item recorded with size 10 that has grown
    // to 20 still matches. If either side lacks a birth time, the size and modification time
    // decide.
    if (hasBirthTime() && recorded.hasBirthTime())
        return birthTime == recorded.birthTime;
    return size == recorded.size && modificationTime == recorded.modificationTime;
}

std::optional<FileStatus> fileStatus(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct statx info
    {
    };
    if (::statx(AT_FDCWD, name.constData(), 0, STATX_BASIC_STATS | STATX_BTIME, &info) == 0) {
        FileStatus status;
        // makedev() joins the two halves into the form st_dev has, so identities from either
        // branch can be compared.
        status.identity = {quint64(makedev(info.stx_dev_major, info.stx_dev_minor)), quint64(info.stx_ino)};
        if (info.stx_mask & STATX_BTIME)
            status.stamp.birthTime = nanoseconds(info.stx_btime);
        status.stamp.size = qint64(info.stx_size);
        status.stamp.modificationTime = nanoseconds(info.stx_mtime);
        return status;
    }
    // Other errors, such as ENOENT for a missing item, are final; only these two lead to the
    // second call.
    if (errno != ENOSYS && errno != EPERM)
        return std::nullopt;
    // A kernel (or a sandbox's filter) without statx: no birth time.
    struct stat plain
    {
    };
    if (::stat(name.constData(), &plain) != 0)
        return std::nullopt;
    FileStatus status;
    status.identity = {quint64(plain.st_dev), quint64(plain.st_ino)};
    status.stamp.size = qint64(plain.st_size);
    status.stamp.modificationTime = qint64(plain.st_mtim.tv_sec) * 1'000'000'000 + qint64(plain.st_mtim.tv_nsec);
    return status;
}

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    const std::optional<FileStatus> status = fileStatus(path);
    return status ? std::optional(status->identity) : std::nullopt;
}

// `except` is compared as text, so it has to be spelled as the iterator spells its entries: the
// folder, a slash, the name. An entry that cannot be read has no identity and never matches.
std::optional<QString> findInFolder(const QString &folder, const FileIdentity &identity, const QString &except)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString candidate = it.next();
        if (candidate != except && fileIdentity(candidate) == identity)
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> findInFolder(
    const QString &folder, const FileIdentity &identity, const std::function<bool(const FileStatus &)> &accept)
{
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString candidate = it.next();
        if (fileIdentity(candidate) != identity)
            continue;
        // The stamp takes a second lookup; an entry that vanished since the first gives no status
        // and is passed over.
        if (const std::optional<FileStatus> status = fileStatus(candidate); status && accept(*status))
            return candidate;
    }
    return std::nullopt;
}

} // namespace platform
