#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace platform {

// The window server's list of windows, as far as one program may see the others': on X11
// with a window manager that follows the EWMH hints, the managed client windows
// (_NET_CLIENT_LIST_STACKING, else _NET_CLIENT_LIST) with their owner's name (the class
// part of WM_CLASS), process (_NET_WM_PID) and frame on the screen. Elsewhere (Wayland,
// offscreen, no window manager) only this program's own top-level windows are listed.
//
// Left out: windows the window manager does not manage (menus, tooltips, override-redirect
// popups), the desktop's layer and alpha, and, outside X11, every other program's windows.
// Main thread only.
class WindowList
{
public:
    struct Window
    {
        quint64 windowNumber = 0; // the X11 window id, or our window's id
        QString ownerName;
        qint64 ownerProcessIdentifier = 0; // 0 when the window does not tell
        QRect frame; // in screen coordinates
        bool isMinimized = false;
        bool isOwn = false; // one of this program's windows
    };

    // Whether other programs' windows can be seen.
    static bool seesOtherPrograms();
    // Top-most first.
    static QList<Window> windows();
    // The one window of that number; none when there is no such window.
    static std::optional<Window> window(quint64 windowNumber);
    // The top-most window that is not minimised and covers the point.
    static std::optional<Window> windowAt(const QPoint &screenPosition);
};

} // namespace platform
