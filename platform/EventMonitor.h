#pragma once

#include "platform/Event.h"

#include <QPointF>

#include <functional>
#include <optional>

class QEvent;
class QObject;

namespace platform {

// Stands in for the original platform's event monitors.
//
// Local monitors see the input events of this application, through one application-wide
// event filter: each event once, when it reaches its window (before any widget), and a
// handler may consume it.
//
// Global monitors would see the events of other applications; a desktop session shows an
// application nothing of what happens in the others, neither on X11 (short of grabbing
// input away from them) nor on Wayland. What we can see is the application losing
// activation, which is what a click elsewhere does: a global monitor for left-mouse-down
// receives it as a left-mouse-down without a window, at the pointer's position. For every
// other event type no global monitor is installed (addGlobalMonitor answers 0). Global
// keyboard shortcuts have their own way in (GlobalKeyGrab.h).
//
// Everything here runs on the main thread.
class EventMonitor
{
public:
    using Token = quint64; // 0: no monitor
    // Answers true to consume the event: nothing else in the application sees it.
    using LocalHandler = std::function<bool(const Event &)>;
    using GlobalHandler = std::function<void(const Event &)>;

    static Token addLocalMonitor(EventMask mask, LocalHandler handler);
    static Token addGlobalMonitor(EventMask mask, GlobalHandler handler);
    static void removeMonitor(Token token);

    // The event types for which global monitors are installed.
    static EventMask globalEventMask();
    // The number of monitors installed (tests).
    static int monitorCount();

    // The pointer's position in screen coordinates (logical pixels).
    static QPointF mouseLocation();

    // The event as the observers see it; none for events they do not deal with.
    static std::optional<Event> translate(QObject *receiver, QEvent *event);
};

} // namespace platform
