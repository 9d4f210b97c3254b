/*
 * Narrows a general event observer down to left presses that belong to no window.
 */
#include "framework/foundation/ClickOutsideAppEventObserver.h"

ClickOutsideAppEventObserver::~ClickOutsideAppEventObserver()
{
    stop();
}

void ClickOutsideAppEventObserver::start(std::function<void()> action)
{
    m_eventObserver.start(platform::eventMask(platform::EventType::LeftMouseDown),
        [action = std::move(action)](const platform::Event &event, const QPointF &) {
            // The mask only picks the button; a null window is what marks a press as outside.
            if (!event.window && action)
                action();
        });
}

void ClickOutsideAppEventObserver::stop()
{
    m_eventObserver.stop();
}
