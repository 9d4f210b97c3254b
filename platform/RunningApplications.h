#pragma once

#include <QList>
#include <QString>

#include <memory>

namespace platform {

// The other applications of the session, as far as the display server lets one program see
// and hide another's: on X11 with a window manager that follows the EWMH hints, the
// processes that show application windows (WindowTracker), hidden by minimising their
// windows. Elsewhere (Wayland, no window manager) isAvailable() is false, the list is empty
// and hiding does nothing. Main thread only.
class RunningApplications
{
public:
    struct Application
    {
        qint64 processIdentifier = 0;
        // The program file the process runs (its /proc entry, resolved); empty when the
        // system does not tell.
        QString executablePath;
        // The class of its windows (WM_CLASS).
        QString windowClass;
        // Every one of its windows is minimised.
        bool isHidden = false;
    };

    virtual ~RunningApplications() = default;

    virtual bool isAvailable() const = 0;
    virtual QList<Application> applications() const = 0;
    virtual void hide(qint64 processIdentifier) = 0;

    // The desktop's applications, unless replaced.
    static RunningApplications &shared();
    // Replaces the shared instance (tests); null brings back the desktop's.
    static void setShared(std::unique_ptr<RunningApplications> applications);
};

} // namespace platform
