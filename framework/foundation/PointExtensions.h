#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

class QWindow;

// Tests of a point in screen coordinates (logical pixels) against windows and screens.
// The functions over plain rectangles depend on their arguments alone; the others read the
// application's windows or the screens and run on the main thread.

// The platform's point-in-rectangle test: the left and top edges inside, right and bottom outside.
bool rectContainsPoint(const QRectF &rect, const QPointF &point);

// Whether the point lies in one of the frames grown by 1 on every side.
bool isInAnyFrame(const QPointF &point, const QList<QRectF> &frames);
// The same over the frames of the application's visible top-level windows.
bool isInAnyAppWindow(const QPointF &point);

// Whether the window is visible and its frame holds the point.
bool isIn(const QPointF &point, const QWindow *window);

// Whether the two points are at most the threshold apart, horizontally and vertically.
bool isCloseTo(const QPointF &point, const QPointF &other, double threshold);

// Whether the point is within 50 of a corner of one of the screen frames, in both directions.
bool isInAnyCorner(const QPointF &point, const QList<QRectF> &screenFrames);
bool isInAnyCorner(const QPointF &point);
