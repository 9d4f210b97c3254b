/*
 * Adds a hover arrow on top of the button's own painting. The enter, leave and hide events all go
 * through setArrowShown(), which repaints just the arrow's corner, and paintEvent() reads the flag
 * it keeps.
 */
#include "framework/controls/DelayedMenuButtonWithArrow.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

DelayedMenuButtonWithArrow::DelayedMenuButtonWithArrow(QWidget *parent)
    : DelayedMenuButton(parent)
{
    setAttribute(Qt::WA_Hover);
}

QRect DelayedMenuButtonWithArrow::arrowRect() const
{
    // In a button 40 wide the arrow takes x 31 to 35, leaving 4 pixels free at the right.
    return {width() - 9, 3, 5, 5};
}

void DelayedMenuButtonWithArrow::setArrowShown(bool shown)
{
    if (m_arrowShown == shown)
        return;
    m_arrowShown = shown;
    // One pixel more on each side covers the antialiased edges.
    update(arrowRect().adjusted(-1, -1, 1, 1));
}

void DelayedMenuButtonWithArrow::enterEvent(QEnterEvent *event)
{
    DelayedMenuButton::enterEvent(event);
    setArrowShown(true);
}

void DelayedMenuButtonWithArrow::leaveEvent(QEvent *event)
{
    DelayedMenuButton::leaveEvent(event);
    setArrowShown(false);
}

void DelayedMenuButtonWithArrow::hideEvent(QHideEvent *event)
{
    DelayedMenuButton::hideEvent(event);
    // A button hidden under the pointer must not come back with a stale arrow.
    setArrowShown(false);
}

void DelayedMenuButtonWithArrow::paintEvent(QPaintEvent *event)
{
    DelayedMenuButton::paintEvent(event);
    if (!m_arrowShown)
        return;
    // A small triangle pointing down: the mark of a menu.
    const QRectF area(arrowRect());
    QPainterPath arrow;
    arrow.moveTo(area.topLeft());
    arrow.lineTo(area.topRight());
    arrow.lineTo(area.center().x(), area.bottom());
    arrow.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(arrow, palette().color(QPalette::ButtonText));
}
