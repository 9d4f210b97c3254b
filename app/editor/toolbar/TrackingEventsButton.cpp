/*
 * Turns a held left press into start, move and end signals, and repaints a hover arrow when its
 * visibility changes. Handlers pass each event to the base class before doing their own work. The
 * press and release handlers share m_tracking, which decides whether moves are reported, while
 * updateArrow() keeps m_arrowShown for paintEvent() to read.
 */
#include "app/editor/toolbar/TrackingEventsButton.h"

#include "app/editor/toolbar/PopupArrow.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TrackingEventsButton::TrackingEventsButton(QWidget *parent)
    : ToolbarLikeButton(parent)
{ }

void TrackingEventsButton::updateArrow()
{
    const bool shown = isHovered() && isEnabled();
    if (shown == m_arrowShown)
        return;
    m_arrowShown = shown;
    update();
}

void TrackingEventsButton::enterEvent(QEnterEvent *event)
{
    ToolbarLikeButton::enterEvent(event);
    updateArrow();
}

void TrackingEventsButton::leaveEvent(QEvent *event)
{
    // The base class goes first so that updateArrow() reads the hover state after the event was
    // handled.
    ToolbarLikeButton::leaveEvent(event);
    updateArrow();
}

void TrackingEventsButton::changeEvent(QEvent *event)
{
    ToolbarLikeButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateArrow();
}

void TrackingEventsButton::mousePressEvent(QMouseEvent *event)
{
    ToolbarLikeButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // Set before the signal, so a directly connected slot already runs with tracking on.
    m_tracking = true;
    Q_EMIT trackingStarted(event->globalPosition().toPoint());
}

void TrackingEventsButton::mouseMoveEvent(QMouseEvent *event)
{
    ToolbarLikeButton::mouseMoveEvent(event);
    if (m_tracking)
        Q_EMIT trackingMoved(event->globalPosition().toPoint());
}

void TrackingEventsButton::mouseReleaseEvent(QMouseEvent *event)
{
    ToolbarLikeButton::mouseReleaseEvent(event);
    // Releasing the right button during a left press leaves tracking on; only the left release
    // ends it.
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    Q_EMIT trackingEnded(event->globalPosition().toPoint());
}

void TrackingEventsButton::paintEvent(QPaintEvent *event)
{
    ToolbarLikeButton::paintEvent(event);
    if (!m_arrowShown)
        return;
    QPainter painter(this);
    PopupArrow::paint(painter, *this);
}
