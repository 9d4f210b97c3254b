/*
 * Turns Qt input events into Event values and hands them to registered callbacks. One Dispatcher
 * per application object holds the monitors and has two sources: an event filter on the
 * application, which serves local monitors through translate(), and the application-state signal,
 * from which it makes up a mouse press for global monitors. The static methods check their
 * arguments and pass the work on to it. Both delivery paths look a token up again just before its
 * call, so handlers may change the set of monitors.
 */
#include "platform/EventMonitor.h"

#include "platform/KeyMap.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <QWindow>

#include <map>
#include <optional>

namespace platform {

namespace {

// One registration. addLocalMonitor() and addGlobalMonitor() fill one handler and leave the other
// empty; the two delivery loops tell the kinds apart by testing which one is set.
struct Monitor
{
    EventMask mask;
    EventMonitor::LocalHandler local;
    EventMonitor::GlobalHandler global;
};

class Dispatcher : public QObject
{
public:
    static Dispatcher &instance()
    {
        // One per application object: tests may make a new one after the last.
        static QPointer<Dispatcher> dispatcher;
        // The dispatcher is a child of the application object and is deleted with it, which clears
        // the QPointer. Its monitors go too, and the next dispatcher counts tokens from 1 again,
        // so a token must not be kept beyond its application.
        if (!dispatcher)
            dispatcher = new Dispatcher(QCoreApplication::instance());
        return *dispatcher;
    }

    EventMonitor::Token add(Monitor monitor)
    {
        // Incremented before use: the first token is 1, and 0 stays free to mean "no monitor".
        const EventMonitor::Token token = ++m_lastToken;
        // Read before the move below, which leaves the handler in an unspecified state.
        const bool local = bool(monitor.local);
        m_monitors.emplace(token, std::move(monitor));
        // Global monitors need no filter, so it waits for the first local one. It stays installed
        // after the last monitor is removed; eventFilter() then returns at once on the empty map.
        if (local && !m_filterInstalled) {
            QCoreApplication::instance()->installEventFilter(this);
            m_filterInstalled = true;
        }
        return token;
    }

    // Erasing an unknown or already removed token does nothing.
    void remove(EventMonitor::Token token) { m_monitors.erase(token); }
    int count() const { return int(m_monitors.size()); }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Every input event reaches its window first and is then handed to widgets, which
        // passes this filter again: look at it once, at the window.
        if (m_monitors.empty() || !receiver->isWindowType())
            return false;
        const std::optional<Event> translated = EventMonitor::translate(receiver, event);
        if (!translated)
            return false;
        const EventMask bit = eventMask(translated->type);
        // A handler may add or remove monitors: go through a snapshot of the tokens.
        std::vector<EventMonitor::Token> tokens;
        // The map is ordered by token and tokens grow, so handlers run in the order they were
        // added.
        for (const auto &[token, monitor] : m_monitors) {
            if (monitor.local && (monitor.mask & bit))
                tokens.push_back(token);
        }
        for (EventMonitor::Token token : tokens) {
            // A monitor removed by an earlier handler is skipped here. One added by a handler is
            // not in the snapshot and first sees the next event.
            auto it = m_monitors.find(token);
            if (it == m_monitors.end())
                continue;
            // A copy, because a handler that removes its own monitor would otherwise destroy the
            // function while it runs.
            const EventMonitor::LocalHandler handler = it->second.local;
            // The first handler that consumes the event also keeps it from the monitors after it.
            if (handler(*translated))
                return true;
        }
        return false;
    }

private:
    explicit Dispatcher(QObject *parent)
        : QObject(parent)
    {
        // With a plain QCoreApplication the cast gives null: there is no activation to follow, and
        // global handlers are not called.
        if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            m_state = app->applicationState();
            connect(app, &QGuiApplication::applicationStateChanged, this, &Dispatcher::stateChanged);
        }
    }

    void stateChanged(Qt::ApplicationState state)
    {
        // Taken before m_state is overwritten. Active to Inactive goes on to the handlers;
        // Inactive to Hidden or Inactive to Active returns below.
        const bool wasActive = m_state == Qt::ApplicationActive;
        m_state = state;
        if (!wasActive || state == Qt::ApplicationActive)
            return;
        // The window stays null, which is why the location is given in screen coordinates.
        Event event;
        event.type = EventType::LeftMouseDown;
        event.locationInWindow = EventMonitor::mouseLocation();
        // Asks for the keys held right now; the modifiers of the last event this application
        // received may be out of date.
        event.modifierFlags = KeyMap::modifierFlags(QGuiApplication::queryKeyboardModifiers());
        std::vector<EventMonitor::Token> tokens;
        for (const auto &[token, monitor] : m_monitors) {
            if (monitor.global && (monitor.mask & eventMask(EventType::LeftMouseDown)))
                tokens.push_back(token);
        }
        for (EventMonitor::Token token : tokens) {
            auto it = m_monitors.find(token);
            if (it == m_monitors.end())
                continue;
            const EventMonitor::GlobalHandler handler = it->second.global;
            handler(event);
        }
    }

    std::map<EventMonitor::Token, Monitor> m_monitors;
    EventMonitor::Token m_lastToken = 0;
    bool m_filterInstalled = false;
    Qt::ApplicationState m_state = Qt::ApplicationInactive;
};

// A double click arrives in place of the second press, so it counts as a press and every release
// keeps its matching down event.
std::optional<EventType> mouseType(const QMouseEvent &event)
{
    const bool press = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        switch (event.button()) {
        case Qt::LeftButton:
            return press ? EventType::LeftMouseDown : EventType::LeftMouseUp;
        case Qt::RightButton:
            return press ? EventType::RightMouseDown : EventType::RightMouseUp;
        default:
            return press ? EventType::OtherMouseDown : EventType::OtherMouseUp;
        }
    case QEvent::MouseMove:
        // A move carries no button of its own, so the held buttons decide. With left and right
        // both held, it is a left drag.
        if (event.buttons().testFlag(Qt::LeftButton))
            return EventType::LeftMouseDragged;
        if (event.buttons().testFlag(Qt::RightButton))
            return EventType::RightMouseDragged;
        if (event.buttons() != Qt::NoButton)
            return EventType::OtherMouseDragged;
        return EventType::MouseMoved;
    default:
        return std::nullopt;
    }
}

} // namespace

EventMonitor::Token EventMonitor::addLocalMonitor(EventMask mask, LocalHandler handler)
{
    if (!handler || !QCoreApplication::instance())
        return 0;
    return Dispatcher::instance().add(Monitor {mask, std::move(handler), {}});
}

EventMonitor::Token EventMonitor::addGlobalMonitor(EventMask mask, GlobalHandler handler)
{
    // The mask needs the left-mouse-down bit. Further bits are accepted but bring nothing:
    // LeftMouseDown with KeyDown gets a token and receives just the mouse press.
    if (!handler || !(mask & globalEventMask()) || !QCoreApplication::instance())
        return 0;
    return Dispatcher::instance().add(Monitor {mask, {}, std::move(handler)});
}

void EventMonitor::removeMonitor(Token token)
{
    if (token != 0 && QCoreApplication::instance())
        Dispatcher::instance().remove(token);
}

EventMask EventMonitor::globalEventMask()
{
    return eventMask(EventType::LeftMouseDown);
}

int EventMonitor::monitorCount()
{
    return QCoreApplication::instance() ? Dispatcher::instance().count() : 0;
}

QPointF EventMonitor::mouseLocation()
{
    return QPointF(QCursor::pos());
}

std::optional<Event> EventMonitor::translate(QObject *receiver, QEvent *event)
{
    Event result;
    result.window = qobject_cast<QWindow *>(receiver);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // The assignment replaces the whole result, including the window set above, so the window
        // is set again afterwards.
        result = KeyMap::keyEvent(*static_cast<QKeyEvent *>(event));
        result.window = qobject_cast<QWindow *>(receiver);
        return result;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        const auto &mouse = *static_cast<QMouseEvent *>(event);
        const std::optional<EventType> type = mouseType(mouse);
        if (!type)
            return std::nullopt;
        result.type = *type;
        // Without a window there is nothing to be relative to, and the screen position is used, as
        // Event promises.
        result.locationInWindow = result.window ? mouse.position() : mouse.globalPosition();
        result.modifierFlags = KeyMap::modifierFlags(mouse.modifiers());
        return result;
    }
    case QEvent::Wheel: {
        const auto &wheel = *static_cast<QWheelEvent *>(event);
        result.type = EventType::ScrollWheel;
        result.locationInWindow = result.window ? wheel.position() : wheel.globalPosition();
        result.modifierFlags = KeyMap::modifierFlags(wheel.modifiers());
        // Touchpads report pixels; a wheel reports eighths of a degree, 15 degrees a notch.
        const QPointF delta
            = wheel.pixelDelta().isNull() ? QPointF(wheel.angleDelta()) / 8.0 : QPointF(wheel.pixelDelta());
        // One notch of a common wheel arrives as an angle of 120 and leaves as 120 / 8 = 15; the
        // signs stay as Qt gives them.
        result.scrollingDeltaX = delta.x();
        result.scrollingDeltaY = delta.y();
        return result;
    }
    default:
        return std::nullopt;
    }
}

} // namespace platform
