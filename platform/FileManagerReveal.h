#pragma once

#include <QList>
#include <QUrl>

#include <functional>

namespace platform {

// Shows local items selected in the desktop's file manager: through the freedesktop
// FileManager1 interface on the session bus (ShowItems) where a file manager offers it; where
// none answers, the folder that holds the first item is opened with its default
// application. Returns at once; main thread.
class FileManagerReveal
{
public:
    FileManagerReveal() = delete;

    // Opens a folder where no file manager answers: by default with the folder's default
    // application (tests give their own).
    using FolderOpener = std::function<void(const QUrl &folder)>;

    // Non-local URLs are left out; nothing happens when none is left.
    static void showItems(const QList<QUrl> &urls);
    static void showItems(const QList<QUrl> &urls, FolderOpener openFolder);
};

} // namespace platform
