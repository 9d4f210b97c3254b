#pragma once

#include "platform/Error.h"

#include <QString>

namespace platform {

// Folder trees copied and compared item by item, without following links: what a move of a
// plug-in bundle across file systems needs, where a rename cannot carry it.
namespace FileTree {

enum class Failure {
    unsupportedItem, // a pipe, socket or device, which a bundle has no business holding
    readFailed,
    writeFailed,
};
QString errorDomain(Failure);
QString localizedDescription(Failure);

// Copies the file, folder or symbolic link `from` (and everything below a folder) to `to`, where
// nothing may stand yet: regular files with their bytes and permission bits, folders, and
// symbolic links as links with the same target text (never what they point at). Stops at the
// first item it cannot copy; what was copied until then stays for the caller to remove.
Result<void> copy(const QString &from, const QString &to);

// Whether the two trees hold the same names, each of the same kind: files of the same size
// and permission bits, links with the same target text.
bool matches(const QString &first, const QString &second);

} // namespace FileTree
} // namespace platform
