#pragma once

#include <QObject>

#include <memory>

namespace platform {

// Other programs' windows, where the display server lets one program see and minimise
// another's: an X11 desktop whose window manager follows the EWMH hints. Elsewhere
// (Wayland, no window manager) isAvailable() is false, hide() does nothing and no signal
// comes; callers then simply skip what they would have done.
//
// A process's windows are found by their _NET_WM_PID. Main thread only.
class WindowTracker : public QObject
{
    Q_OBJECT

public:
    static WindowTracker &shared();
    ~WindowTracker() override;

    bool isAvailable() const;
    // Minimises every window the process shows now. Windows it opens later are reported by
    // applicationUnhidden(), so a caller can minimise those too.
    void hide(qint64 pid);
    // True when the process shows windows and every one of them is minimised.
    bool isHidden(qint64 pid) const;
    // Asks the window manager to make this program's window the active one (the focus
    // window, else its first visible window).
    void activateThisApplication();

Q_SIGNALS:
    // A window of the process became the active window.
    void applicationActivated(qint64 pid);
    // A window of the process came into view: newly shown, or back from minimised.
    void applicationUnhidden(qint64 pid);

private:
    WindowTracker();
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
