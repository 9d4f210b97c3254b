#pragma once

#include <QList>
#include <QUrl>

namespace platform {

// Shows local items selected in the desktop's file manager: through the freedesktop
// FileManager1 interface on the session bus (ShowItems) where a file manager offers it; where
// none answers, the folder that holds the first item is opened with its default
// application. Returns at once; main thread.
class FileManagerReveal
{
public:
    FileManagerReveal() = delete;

    static void showItems(const QList<QUrl> &urls);
};

} // namespace platform
