#pragma once

#include "platform/Event.h"

#include <QPointF>

#include <functional>
#include <memory>

// Calls one action for every input event of a kind, with the pointer's position in screen
// coordinates: the events of this application through a local monitor, and what can be
// seen of the others' through a global one (see platform/EventMonitor.h). Local events are
// observed, never consumed or changed. Main thread only.
class EventObserver
{
public:
    using Action = std::function<void(const platform::Event &, const QPointF &)>;

    EventObserver();
    ~EventObserver();
    EventObserver(const EventObserver &) = delete;
    EventObserver &operator=(const EventObserver &) = delete;

    // Replaces whatever a previous start installed.
    void start(platform::EventMask events, Action action);
    // Forgets the action and removes both monitors; harmless when nothing is installed.
    void stop();

    bool hasLocalMonitor() const;
    bool hasGlobalMonitor() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
