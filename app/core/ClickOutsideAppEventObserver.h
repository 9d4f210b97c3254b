#pragma once

#include "framework/foundation/EventObserver.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWindow;

// Closes the search window when the user clicks outside the application, without fighting
// the status item's own toggle.
//
// A click outside (here: the application losing activation, see platform/EventMonitor.h)
// does not act at once: it waits 0.1 s. A click on the status item at (nearly) the same
// place within that time drops it, so a click on the status item while the window is open
// closes the window once, through the toggle, instead of closing and reopening it. Only the
// latest outside click waits; clicks into the application's other windows do nothing. A
// click outside that does not concern the application when it comes (no window of its is up
// that had the keyboard) is passed over: the desktop tells of a window's leaving late, at
// times only after the next window was asked for.
//
// The status item is a window of ours when the tray is the old XEmbed kind (Qt's
// "QSystemTrayIconSys"), or any window marked with the property statusBarWindowProperty.
// A status item that has no window here (a StatusNotifierItem, whose clicks come over
// D-Bus) reports its clicks through handleStatusItemClick. Main thread only.
class ClickOutsideAppEventObserver
{
public:
    using Action = std::function<void()>;
    // Whether a click outside now concerns the application.
    using Relevance = std::function<bool()>;

    // A window property (bool) that marks a window of the status item.
    static constexpr const char *statusBarWindowProperty = "quillaryStatusBarWindow";

    ClickOutsideAppEventObserver();
    virtual ~ClickOutsideAppEventObserver();
    ClickOutsideAppEventObserver(const ClickOutsideAppEventObserver &) = delete;
    ClickOutsideAppEventObserver &operator=(const ClickOutsideAppEventObserver &) = delete;

    // Watches left-mouse-down events; an outside click runs the action (the application's
    // "close the search window when it is visible") unless it is dropped, or does not concern
    // the application when it comes (none: every one does).
    void start(Action action, Relevance relevant = {});
    void stop();

    // One left-mouse-down, with the pointer's screen location at that moment.
    void handle(const platform::Event &event, const QPointF &location, const Action &action);
    // A click on a status item that is not a window of ours.
    void handleStatusItemClick(const QPointF &location);

    virtual void scheduleOutsideClick(const QPointF &location, Action action);
    virtual void cancelPendingOutsideClick();

    bool hasPendingOutsideClick() const;
    std::optional<QPointF> pendingLocation() const { return m_pendingLocation; }
    double deduplicationInterval() const { return m_deduplicationInterval; }
    double locationTolerance() const { return m_locationTolerance; }
    const EventObserver &eventObserver() const { return m_eventObserver; }

    static bool isStatusBarWindow(const QWindow *window);

private:
    void runPendingOutsideClick();

    EventObserver m_eventObserver;
    Relevance m_relevant;
    std::unique_ptr<QTimer> m_pendingOutsideClick;
    Action m_pendingAction;
    std::optional<QPointF> m_pendingLocation;
    double m_deduplicationInterval = 0.1;
    double m_locationTolerance = 2.0;
};
