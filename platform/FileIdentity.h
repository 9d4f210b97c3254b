#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace platform {

// What stays with a file system item when it is renamed or moved within its file system:
// its device and inode.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

// What tells an item from a later one that was given its freed inode: its birth time where
// the file system keeps one, else its size and modification time.
struct FileStamp
{
    qint64 birthTime = 0; // nanoseconds since the epoch; 0 where the file system keeps none
    qint64 size = -1;
    qint64 modificationTime = 0; // nanoseconds since the epoch
    bool operator==(const FileStamp &) const = default;

    bool hasBirthTime() const { return birthTime != 0; }
    // Whether an item with this stamp can be the one that had `recorded` (same identity
    // assumed). With both birth times known they decide; otherwise the size and modification
    // time must be unchanged, so an item that was written since is not recognised: a
    // stranger is never taken for it. A stamp with nothing recorded (size -1) says nothing
    // against it.
    bool canBe(const FileStamp &recorded) const;
};

struct FileStatus
{
    FileIdentity identity;
    FileStamp stamp;
    bool operator==(const FileStatus &) const = default;
};

// The identity of the item at the path (links followed); none when nothing is there.
std::optional<FileIdentity> fileIdentity(const QString &path);
// The identity and stamp of the item at the path (links followed); none when nothing is there.
std::optional<FileStatus> fileStatus(const QString &path);

// The entry of the folder, other than `except`, that is the item with this identity: how a
// rename inside a folder is followed. A move into another folder cannot be followed without
// an index of the disk.
std::optional<QString> findInFolder(const QString &folder, const FileIdentity &identity, const QString &except = {});
// The same, for the first entry with this identity that `accept` takes as well.
std::optional<QString> findInFolder(const QString &folder, const FileIdentity &identity,
    const std::function<bool(const FileStatus &)> &accept);

} // namespace platform
