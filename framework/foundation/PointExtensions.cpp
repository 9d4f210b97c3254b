/*
 * Answers hit tests by turning windows and screens into rectangles and comparing coordinates with
 * those. An empty list of rectangles answers false.
 */
#include "framework/foundation/PointExtensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <array>

bool rectContainsPoint(const QRectF &rect, const QPointF &point)
{
    // A rectangle with negative width or height is turned round first, as the comparisons need
    // left and top to be the smaller values. With left 0 and width 10, x = 0 is inside and x = 10
    // is not.
    const QRectF r = rect.normalized();
    return point.x() >= r.left() && point.x() < r.left() + r.width() && point.y() >= r.top()
        && point.y() < r.top() + r.height();
}

bool isInAnyFrame(const QPointF &point, const QList<QRectF> &frames)
{
    for (const QRectF &frame : frames) {
        // A frame from 0 to 100 is tested as -1 to 101, so -1 still hits and 101 misses.
        if (rectContainsPoint(frame.adjusted(-1, -1, 1, 1), point))
            return true;
    }
    return false;
}

bool isInAnyAppWindow(const QPointF &point)
{
    QList<QRectF> frames;
    for (const QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            frames.append(QRectF(window->frameGeometry()));
    }
    return isInAnyFrame(point, frames);
}

bool isIn(const QPointF &point, const QWindow *window)
{
    return window && window->isVisible() && rectContainsPoint(QRectF(window->frameGeometry()), point);
}

bool isCloseTo(const QPointF &point, const QPointF &other, double threshold)
{
    // The area is a square, not a circle: with a threshold of 50, an offset of (50, 50) is close
    // though about 71 away.
    return std::abs(point.x() - other.x()) <= threshold && std::abs(point.y() - other.y()) <= threshold;
}

bool isInAnyCorner(const QPointF &point, const QList<QRectF> &screenFrames)
{
    constexpr double cornerDistance = 50;
    for (const QRectF &frame : screenFrames) {
        // The far edges are left + width and top + height, so a 1920 wide screen at 0 has its
        // right corners at 1920. Points just outside the frame count as well.
        const double minX = frame.left(), maxX = frame.left() + frame.width();
        const double minY = frame.top(), maxY = frame.top() + frame.height();
        const std::array corners {QPointF(minX, minY), QPointF(maxX, minY), QPointF(minX, maxY), QPointF(maxX, maxY)};
        for (const QPointF &corner : corners) {
            if (isCloseTo(point, corner, cornerDistance))
                return true;
        }
    }
    return false;
}

bool isInAnyCorner(const QPointF &point)
{
    QList<QRectF> frames;
    for (const QScreen *screen : QGuiApplication::screens())
        frames.append(QRectF(screen->geometry()));
    return isInAnyCorner(point, frames);
}
