/*
 * Polls the pointer with a repeating timer instead of waiting for events: start() puts the action
 * and the timer into a shared state, each timeout passes the current location to the action, and
 * stop() clears both.
 */
#include "framework/foundation/MouseMoveObserver.h"

#include "platform/EventMonitor.h"

#include <QTimer>

#include <cmath>

struct MouseMoveObserver::State
{
    std::function<void(const QPointF &)> action;
    std::unique_ptr<QTimer> timer;
};

MouseMoveObserver::MouseMoveObserver()
    : m_state(std::make_shared<State>())
{ }

MouseMoveObserver::~MouseMoveObserver()
{
    stop();
}

void MouseMoveObserver::start(platform::EventMask, double interval, std::function<void(const QPointF &)> action)
{
    stop();
    m_state->action = std::move(action);
    m_state->timer = std::make_unique<QTimer>();
    // Seconds become whole milliseconds, so 0.05 gives 50; a negative interval becomes 0, which
    // fires on every pass of the event loop.
    m_state->timer->setInterval(std::chrono::milliseconds(qint64(std::llround(std::max(0.0, interval) * 1000.0))));
    const std::weak_ptr<State> weak = m_state;
    auto tick = [weak] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || !state->action)
            return;
        // The action may call stop() or start(), which replaces the stored function, so a copy is
        // run.
        const auto current = state->action;
        current(platform::EventMonitor::mouseLocation());
    };
    QObject::connect(m_state->timer.get(), &QTimer::timeout, m_state->timer.get(), tick);
    m_state->timer->start();
    tick();
}

void MouseMoveObserver::stop()
{
    m_state->action = nullptr;
    m_state->timer.reset();
}

bool MouseMoveObserver::isRunning() const
{
    return m_state->timer && m_state->timer->isActive();
}
