#include "framework/controls/LeftMouseMenuButton.h"

#include <QGuiApplication>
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
        const QPointer<LeftMouseMenuButton> guard(this);
        m_menu->exec(event->globalPosition().toPoint());
        if (!guard)
            return;
    }
    RoundedButton::mousePressEvent(event);
    // The menu took the release of the click that opened it: a button left pressed by it
    // would wait for a release that never comes.
    if (m_menu && !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        setDown(false);
}
