#pragma once

#include "framework/foundation/EventObserver.h"

#include <functional>

// Calls an action when the user clicks outside the application: a left click that reaches
// no window of ours. Here that is the application losing activation (the one trace a
// click elsewhere leaves, see platform/EventMonitor.h); clicks into our own windows are
// ignored. Main thread only.
class ClickOutsideAppEventObserver
{
public:
    ClickOutsideAppEventObserver() = default;
    ~ClickOutsideAppEventObserver();

    void start(std::function<void()> action);
    void stop();

    const EventObserver &eventObserver() const { return m_eventObserver; }

private:
    EventObserver m_eventObserver;
};
