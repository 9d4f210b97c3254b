#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

class QScreen;

// The index of the first frame, in list order, that holds the point, its edges included
// (so a point on the edge two screens share belongs to the one listed first); none when
// no frame does.
std::optional<qsizetype> screenIndexContaining(const QList<QRectF> &screenFrames, const QPointF &point);

// The screen under the mouse pointer, or null. Main thread.
QScreen *screenWithMouse();
