#pragma once

#include "framework/foundation/EventObserver.h"

#include <QPointer>
#include <QRectF>
#include <QWindow>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Recognises a scroll gesture in one of the given directions over a window. Main thread only.
class SwipeEventObserver
{
public:
    enum class Direction { Left, Right, Up, Down };

    SwipeEventObserver();
    ~SwipeEventObserver();

    double threshold() const;
    void setThreshold(double threshold);

    // The window is held weakly. The action is called once for each scroll event over the
    // visible window whose direction is one of the given ones.
    void start(QWindow *window, std::vector<Direction> directions, std::function<void()> action);
    void stop();

    // The direction of a scroll by (dx, dy): the larger of the two deltas decides when it is
    // beyond the threshold; equal deltas and deltas at the threshold give none.
    static std::optional<Direction> directionFor(double dx, double dy, double threshold);
    static std::optional<Direction> directionFor(const platform::Event &event, double threshold);

private:
    EventObserver m_eventObserver;
    std::shared_ptr<double> m_threshold;
};
