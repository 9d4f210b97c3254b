#include "framework/foundation/WindowEdgeController.h"

#include <QScreen>
#include <QWindow>

#include <cmath>

bool WindowEdgeController::isNear(const QRectF &frame, const ScreenFrames &screen, Edge edge, qreal tolerance)
{
    // QRectF's right() and bottom() are x + width and y + height: the outer edges.
    switch (edge) {
    case Edge::top:
        return std::abs(frame.top() - screen.visible.top()) <= tolerance + 1;
    case Edge::right:
        return std::abs(frame.right() - screen.full.right()) <= tolerance;
    case Edge::bottom:
        return std::abs(frame.bottom() - screen.visible.bottom()) <= tolerance;
    case Edge::left:
        return std::abs(frame.left() - screen.visible.left()) <= tolerance;
    }
    return false;
}

QRectF WindowEdgeController::snapped(QRectF frame, const ScreenFrames &screen, const QList<Edge> &edges, qreal margin)
{
    const QRectF &visible = screen.visible;
    if (edges.contains(Edge::top))
        frame.moveTop(visible.top() + margin);
    if (edges.contains(Edge::right))
        frame.moveLeft(visible.right() - frame.width() - margin);
    if (edges.contains(Edge::bottom))
        frame.moveTop(visible.bottom() - frame.height() - margin);
    if (edges.contains(Edge::left))
        frame.moveLeft(visible.left() + margin);
    return frame;
}

WindowEdgeController::WindowEdgeController(QWindow *window)
    : m_window(window)
{ }

std::optional<std::pair<QRectF, WindowEdgeController::ScreenFrames>> WindowEdgeController::geometry() const
{
    if (!m_window || !m_window->screen())
        return std::nullopt;
    const QScreen *screen = m_window->screen();
    return std::pair {QRectF(m_window->frameGeometry()), ScreenFrames {screen->geometry(), screen->availableGeometry()}};
}

bool WindowEdgeController::isWindowNearEdge(Edge edge, qreal tolerance) const
{
    const auto frames = geometry();
    return frames && isNear(frames->first, frames->second, edge, tolerance);
}

void WindowEdgeController::snapWindowToScreenEdges(const QList<Edge> &edges, qreal additionalMargin)
{
    const auto frames = geometry();
    if (!frames)
        return;
    const QRectF target = snapped(frames->first, frames->second, edges, additionalMargin);
    // Window positions are whole pixels; the frame's corner is what the edges place.
    m_window->setFramePosition(target.topLeft().toPoint());
}

void WindowEdgeController::snapWindowToScreenEdges(qreal tolerance, qreal additionalMargin)
{
    QList<Edge> near;
    for (const Edge edge : allEdges) {
        if (isWindowNearEdge(edge, tolerance))
            near.append(edge);
    }
    snapWindowToScreenEdges(near, additionalMargin);
}

bool WindowEdgeController::canSnapWindowToScreenEdges(qreal tolerance) const
{
    for (const Edge edge : allEdges) {
        if (isWindowNearEdge(edge, tolerance))
            return true;
    }
    return false;
}
