/*
 * Watches scroll-wheel events through an EventObserver and calls an action when a single event
 * scrolls far enough in a wanted direction over a visible window. The threshold lives in a shared
 * double that the running closure reads at each event, so setThreshold takes effect without
 * another start. The closure holds both the window and that double weakly, and the destructor
 * stops the observation.
 */
#include "framework/foundation/SwipeEventObserver.h"

#include "framework/foundation/PointExtensions.h"

#include <algorithm>
#include <cmath>

SwipeEventObserver::SwipeEventObserver()
    : m_threshold(std::make_shared<double>(5.0))
{ }

SwipeEventObserver::~SwipeEventObserver()
{
    stop();
}

double SwipeEventObserver::threshold() const
{
    return *m_threshold;
}

void SwipeEventObserver::setThreshold(double threshold)
{
    *m_threshold = threshold;
}

void SwipeEventObserver::start(QWindow *window, std::vector<Direction> directions, std::function<void()> action)
{
    const QPointer<QWindow> weakWindow = window;
    const std::weak_ptr<double> weakThreshold = m_threshold;
    m_eventObserver.start(platform::eventMask(platform::EventType::ScrollWheel),
        [weakWindow, weakThreshold, directions = std::move(directions), action = std::move(action)](
            const platform::Event &event, const QPointF &mouse) {
            const std::shared_ptr<double> threshold = weakThreshold.lock();
            if (!weakWindow || !threshold || !weakWindow->isVisible())
                return;
            if (!rectContainsPoint(QRectF(weakWindow->frameGeometry()), mouse))
                return;
            // Each event is judged alone: deltas are not summed, so a run of small scrolls below
            // the threshold does not fire.
            const std::optional<Direction> direction = directionFor(event, *threshold);
            if (direction && std::ranges::find(directions, *direction) != directions.end() && action)
                action();
        });
}

void SwipeEventObserver::stop()
{
    m_eventObserver.stop();
}

std::optional<SwipeEventObserver::Direction> SwipeEventObserver::directionFor(double dx, double dy, double t)
{
    // With a threshold of 5, (8, -3) is Right, (8, -9) falls through to Up, and (8, 8) matches no
    // branch.
    if (dx > t && std::abs(dy) < std::abs(dx))
        return Direction::Right;
    if (dx < -t && std::abs(dy) < std::abs(dx))
        return Direction::Left;
    if (dy > t && std::abs(dx) < std::abs(dy))
        return Direction::Down;
    if (dy < -t && std::abs(dx) < std::abs(dy))
        return Direction::Up;
    return std::nullopt;
}

std::optional<SwipeEventObserver::Direction> SwipeEventObserver::directionFor(
    const platform::Event &event, double threshold)
{
    return directionFor(event.scrollingDeltaX, event.scrollingDeltaY, threshold);
}
