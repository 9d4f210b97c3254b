#include "framework/controls/LeftMouseMenuButton.h"

#include <QMenu>
#include <QMouseEvent>

LeftMouseMenuButton::LeftMouseMenuButton(QWidget *parent)
    : RoundedButton(parent)
{
    // A right click does nothing: no context menu here, nor from the parents.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void LeftMouseMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton && m_menu) {
        // Shown without an event loop of its own. The button is not pressed: the menu takes
        // the release of this click, and a button left down would wait for it forever.
        event->accept();
        m_menu->popup(event->globalPosition().toPoint());
        return;
    }
    RoundedButton::mousePressEvent(event);
}
