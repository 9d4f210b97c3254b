#pragma once

#include "platform/Event.h"

#include <QPointF>

#include <functional>
#include <memory>

class QTimer;

// Reports the pointer's position in screen coordinates at a fixed interval, whether it has
// moved or not: once at once when started, then on every tick. Main thread only.
class MouseMoveObserver
{
public:
    MouseMoveObserver();
    ~MouseMoveObserver();

    // The event mask is accepted for the callers' sake and changes nothing.
    void start(platform::EventMask events, double interval, std::function<void(const QPointF &)> action);
    void stop();

    bool isRunning() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
