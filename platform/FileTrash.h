#pragma once

#include "platform/Error.h"

#include <QString>

namespace platform {

enum class FileTrashError {
    // The desktop's trash does not take the item (a file system without a trash folder, no
    // permission); the reason the file system gave is the error's text.
    notTrashed,
};

QString errorDomain(FileTrashError);
QString localizedDescription(FileTrashError error);

// Moves a file or folder (not followed through a link) into the desktop's trash, the
// freedesktop trash of its volume, from which the file manager can put it back. Nothing is
// deleted when it fails. Any thread; it waits for the file system.
Result<void> moveToTrash(const QString &path);

} // namespace platform
