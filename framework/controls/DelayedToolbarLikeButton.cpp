/*
 * Varies the press-and-hold button: the menu opens at the pointer, and hover decides both the
 * colour and the arrow. targetColor() and paintEvent() read the same hover state, so clearing it
 * in highlight() resets the two together.
 */
#include "framework/controls/DelayedToolbarLikeButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

DelayedToolbarLikeButton::DelayedToolbarLikeButton(QWidget *parent)
    : DelayedMenuButton(parent, true)
{
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QRect DelayedToolbarLikeButton::arrowRect() const
{
    // A button 40 by 30 puts the 7 pixel box at (29, 17), leaving 4 pixels at the right and 6
    // below.
    return QRect(width() - 7 - 4, height() - 7 - 6, 7, 7);
}

QMenu *DelayedToolbarLikeButton::menuToShow() const
{
    // The context menu is held weakly: once destroyed it reads as null and the delayed menu takes
    // over.
    return m_contextMenu ? m_contextMenu.data() : delayedMenu();
}

QColor DelayedToolbarLikeButton::targetColor() const
{
    if (isPressed() && isHovered() && isEnabled())
        return pressColor();
    if (isHovered() && isEnabled())
        return hoverColor();
    return backgroundColor();
}

void DelayedToolbarLikeButton::highlight(bool highlighted)
{
    // The end of a press clears the hover too, until the pointer comes back.
    if (!highlighted)
        setHovered(false);
    // Called after the hover is cleared, so a colour asked for in here is already the rest colour.
    DelayedMenuButton::highlight(highlighted);
}

void DelayedToolbarLikeButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    DelayedMenuButton::mousePressEvent(event);
}

void DelayedToolbarLikeButton::paintEvent(QPaintEvent *event)
{
    DelayedMenuButton::paintEvent(event);
    if (!isHovered())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(arrowRect());
    QPainterPath arrow;
    // In a box with its top at 17 the flat edge lies at 18.75 and the tip at 22.95.
    arrow.moveTo(box.left(), box.top() + box.height() * 0.25);
    arrow.lineTo(box.right(), box.top() + box.height() * 0.25);
    arrow.lineTo(box.center().x(), box.bottom() - box.height() * 0.15);
    arrow.closeSubpath();
    painter.fillPath(arrow, palette().color(QPalette::WindowText));
}
