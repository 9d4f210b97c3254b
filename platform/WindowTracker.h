#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

// Other programs' windows, where the display server lets one program see and minimise
// another's: an X11 desktop whose window manager follows the EWMH hints. Elsewhere
// (Wayland, no window manager) isAvailable() is false, hide() does nothing and no signal
// comes; callers then simply skip what they would have done.
//
// A process's windows are found by their _NET_WM_PID. Only application windows count: the
// desktop's background and its panels (windows of the types _NET_WM_WINDOW_TYPE_DESKTOP
// and _DOCK) are neither listed nor minimised. Main thread only.
class WindowTracker : public QObject
{
    Q_OBJECT

public:
    // A process that shows application windows.
    struct ApplicationWindows
    {
        qint64 processIdentifier = 0;
        // The class part of its first window's WM_CLASS ("Thunar"); empty when unset.
        QString windowClass;
        // Every one of its windows is minimised.
        bool isHidden = false;
    };

    static WindowTracker &shared();
    ~WindowTracker() override;

    bool isAvailable() const;
    // The processes whose windows the window manager manages, in its order (the order of
    // their first windows); windows without a _NET_WM_PID are left out. Empty where the
    // tracker is not available.
    QList<ApplicationWindows> applications() const;
    // Minimises every window the process shows now. Windows it opens later are reported by
    // applicationUnhidden(), so a caller can minimise those too.
    void hide(qint64 pid);
    // True when the process shows windows and every one of them is minimised.
    bool isHidden(qint64 pid) const;
    // Asks the window manager to make this program's window the active one (the focus
    // window, else its first visible window).
    void activateThisApplication();
    // Asks the window manager to make the process's first window the active one, as a pager
    // does (ignoring other applications). False when the tracker is not available or the
    // process shows no window yet.
    bool activate(qint64 pid);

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
