#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QScreen;
class QWidget;

namespace platform {
class UserDefaults;
}

// Remembers where the user left a window (the search window) relative to the screen it was
// on, and gives back a frame for its next showing that keeps the same share of free space
// on each side on whatever screen the pointer is on; a frame that would be on no screen
// comes back centred on that screen instead.
//
// Frames are the window's geometry in screen coordinates (logical pixels, y downwards);
// a screen's frame is its geometry and its visible frame its available geometry. The
// window is held weakly. Main thread only.
class WindowFrameManager
{
public:
    explicit WindowFrameManager(QWidget *window);
    WindowFrameManager(QWidget *window, platform::UserDefaults &defaults);

    // Out of line: QPointer's conversion needs the whole widget class, which callers without
    // widgets of their own do not include.
    QWidget *window() const;

    // Writes "searchWindowScreenSize" (the size of the window's screen) and then
    // "searchWindowFrame" (the frame relative to that screen's origin). Nothing when the
    // window is gone or on no screen. Meant for every move and resize of the window.
    void saveFrame();

    // The frame at which to show the window, on the screen under the pointer (else the
    // screen of the focused window, else the primary one); none when there is no screen or
    // no stored frame, and the caller keeps the window's current frame.
    std::optional<QRectF> restoredFrame() const;

    // The stored frame moved onto the screen; none without a readable stored frame.
    std::optional<QRectF> frame(const QScreen *screen, const QSizeF &storedScreenSize) const;

    // Whether a corner of the rectangle lies on the visible frame of some screen, its edges
    // included.
    static bool isOnSomeScreen(const QRectF &rect);

    // The screen that holds the largest part of the rectangle; none when it is on no screen.
    static QScreen *screenContaining(const QRectF &rect);

private:
    QPointer<QWidget> m_window;
    platform::UserDefaults *m_defaults;
};
