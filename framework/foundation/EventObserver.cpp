/*
 * Feeds events from a local and a global platform monitor into one action. Both monitors use the
 * same callback, which reaches the observer's state through a weak pointer. Start therefore sets
 * the action before installing them, and stop clears it before removing them; restarting and
 * destruction both go through stop.
 */
#include "framework/foundation/EventObserver.h"

#include "platform/EventMonitor.h"

struct EventObserver::State
{
    // A token of 0 stands for "not installed"; the two queries below rely on it.
    platform::EventMonitor::Token localMonitor = 0;
    platform::EventMonitor::Token globalMonitor = 0;
    Action action;
};

EventObserver::EventObserver()
    : m_state(std::make_shared<State>())
{ }

EventObserver::~EventObserver()
{
    stop();
}

void EventObserver::start(platform::EventMask events, Action action)
{
    stop();
    m_state->action = std::move(action);
    // The monitors hold the observer's state weakly: a monitor that outlives the observer
    // for a moment calls nothing.
    const std::weak_ptr<State> weak = m_state;
    auto call = [weak](const platform::Event &event) {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || !state->action)
            return;
        // Runs a copy, because the action may call stop or start, which would replace the stored
        // function while it is executing.
        const Action current = state->action;
        current(event, platform::EventMonitor::mouseLocation());
    };
    m_state->globalMonitor = platform::EventMonitor::addGlobalMonitor(events, call);
    m_state->localMonitor = platform::EventMonitor::addLocalMonitor(events, [call](const platform::Event &event) {
        call(event);
        return false;
    });
}

void EventObserver::stop()
{
    m_state->action = nullptr;
    platform::EventMonitor::removeMonitor(m_state->localMonitor);
    platform::EventMonitor::removeMonitor(m_state->globalMonitor);
    m_state->localMonitor = 0;
    m_state->globalMonitor = 0;
}

bool EventObserver::hasLocalMonitor() const
{
    return m_state->localMonitor != 0;
}

bool EventObserver::hasGlobalMonitor() const
{
    return m_state->globalMonitor != 0;
}
