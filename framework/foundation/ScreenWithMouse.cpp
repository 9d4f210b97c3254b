/*
 * Finds the screen under the pointer by testing the mouse position against the screens'
 * geometries; frames are collected in the order of the screen list, so an index into one is valid
 * for the other.
 */
#include "framework/foundation/ScreenWithMouse.h"

#include "platform/EventMonitor.h"

#include <QGuiApplication>
#include <QScreen>

std::optional<qsizetype> screenIndexContaining(const QList<QRectF> &screenFrames, const QPointF &point)
{
    for (qsizetype i = 0; i < screenFrames.size(); ++i) {
        // A negative width or height is flipped first; otherwise the minimum would exceed the
        // maximum and no point could match.
        const QRectF frame = screenFrames.at(i).normalized();
        const double minX = frame.left(), maxX = frame.left() + frame.width();
        const double minY = frame.top(), maxY = frame.top() + frame.height();
        if (point.x() >= minX && point.x() <= maxX && point.y() >= minY && point.y() <= maxY)
            return i;
    }
    return std::nullopt;
}

QScreen *screenWithMouse()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    frames.reserve(screens.size());
    for (const QScreen *screen : screens)
        frames.append(QRectF(screen->geometry()));
    const std::optional<qsizetype> index = screenIndexContaining(frames, platform::EventMonitor::mouseLocation());
    return index ? screens.at(*index) : nullptr;
}
