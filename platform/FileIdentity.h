#pragma once

#include <QString>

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

// The identity of the item at the path (links followed); none when nothing is there.
std::optional<FileIdentity> fileIdentity(const QString &path);

// The entry of the folder, other than `except`, that is the item with this identity: how a
// rename inside a folder is followed. A move into another folder cannot be followed without
// an index of the disk.
std::optional<QString> findInFolder(const QString &folder, const FileIdentity &identity, const QString &except = {});

} // namespace platform
