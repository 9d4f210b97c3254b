#pragma once

#include <QList>
#include <QPointer>
#include <QRectF>

#include <array>
#include <optional>

class QWindow;

// Whether a window lies at, or close to, the edges of the screen it is on, and moving it
// flush against them (optionally leaving a margin), so that a window dragged near an edge
// can be snapped to it. Geometry is in the desktop's coordinates (origin at the top left, y
// growing downwards), in device-independent pixels; the window's frame includes what the
// window manager draws around it. Main thread only.
class WindowEdgeController
{
public:
    enum class Edge { top, right, bottom, left };
    static constexpr std::array<Edge, 4> allEdges {Edge::top, Edge::right, Edge::bottom, Edge::left};

    // The screen's whole area and the part of it that windows may use (without panels and
    // docks).
    struct ScreenFrames
    {
        QRectF full;
        QRectF visible;
    };

    // The geometry, without a window. The top edge allows one pixel more than the tolerance,
    // and the right edge is measured against the whole screen, the others against its usable
    // area (a panel on the right keeps a window flush against the usable area from counting
    // as near the right edge unless the tolerance covers the panel).
    static bool isNear(const QRectF &frame, const ScreenFrames &screen, Edge edge, qreal tolerance);
    // The frame moved to the edges, in the order top, right, bottom, left (so bottom wins over
    // top and left over right), always within the usable area, leaving the margin; the size
    // never changes.
    static QRectF snapped(QRectF frame, const ScreenFrames &screen, const QList<Edge> &edges, qreal margin);

    // Keeps the window weakly: once it is gone every query answers false and snapping does
    // nothing.
    explicit WindowEdgeController(QWindow *window);

    QWindow *window() const { return m_window; }

    bool isWindowNearEdge(Edge edge, qreal tolerance) const;
    bool isWindowOnEdge(Edge edge) const { return isWindowNearEdge(edge, 0); }
    // Moves the window to the edges; with an empty list the frame is set again unchanged.
    void snapWindowToScreenEdges(const QList<Edge> &edges, qreal additionalMargin);
    // Moves the window to every edge it is near.
    void snapWindowToScreenEdges(qreal tolerance, qreal additionalMargin);
    bool canSnapWindowToScreenEdges(qreal tolerance) const;

private:
    // The window's frame and its screen's frames; none without a window or a screen.
    std::optional<std::pair<QRectF, ScreenFrames>> geometry() const;

    QPointer<QWindow> m_window;
};
