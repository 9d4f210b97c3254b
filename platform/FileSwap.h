#pragma once

#include "platform/Error.h"

#include <QString>

namespace platform {

// Renames that a killed process cannot leave half done: the plug-in updater's swap of a bundle
// and the installer's move of a staged bundle into the Plugins folder. Both paths must lie on
// one file system.
namespace FileSwap {

enum class Failure {
    unsupported, // the file system (or the kernel) has no such rename: fall back
    crossDevice, // the two paths lie on different file systems
    failed, // the rename itself failed (errno in the log)
};
QString errorDomain(Failure);
QString localizedDescription(Failure);

// Exchanges what the two paths name in one step (renameat2 with RENAME_EXCHANGE): at every
// moment each path names one of the two items, never nothing.
Result<void> exchange(const QString &first, const QString &second);

// Renames `from` to `to` only when nothing stands at `to` (RENAME_NOREPLACE): an empty folder
// at `to` is not silently replaced, and a rival that appears meanwhile is not overwritten.
// Where the file system lacks RENAME_NOREPLACE, a plain rename after a check for `to`.
Result<void> moveNoReplace(const QString &from, const QString &to);

} // namespace FileSwap
} // namespace platform
