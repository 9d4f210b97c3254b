/*
 * Turns a left press on the image into a move of the whole window. The press asks the window
 * manager first; only if that fails does it store an offset, which the move handler follows until
 * the release clears it.
 */
#include "framework/controls/MovableWindowImageView.h"

#include <QMouseEvent>
#include <QWindow>

MovableWindowImageView::MovableWindowImageView(QWidget *parent)
    : QLabel(parent)
{ }

void MovableWindowImageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    event->accept();
    QWidget *topLevel = window();
    // The window manager moves windows best (and alone can on Wayland); where it cannot,
    // the window follows the pointer.
    if (QWindow *handle = topLevel->windowHandle(); handle && handle->startSystemMove())
        return;
    // With the pointer at (500, 300) and the window at (420, 250) the offset is (80, 50); a move
    // to (510, 300) then puts the window at (430, 250).
    m_dragOffset = event->globalPosition().toPoint() - topLevel->pos();
}

void MovableWindowImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragOffset || !event->buttons().testFlag(Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    event->accept();
    window()->move(event->globalPosition().toPoint() - *m_dragOffset);
}

void MovableWindowImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragOffset) {
        m_dragOffset.reset();
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}
