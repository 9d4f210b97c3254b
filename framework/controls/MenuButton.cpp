#include "framework/controls/MenuButton.h"

#include <QMouseEvent>

MenuButton::MenuButton(QWidget *parent)
    : QPushButton(parent)
{ }

MenuButton::MenuButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{ }

void MenuButton::setPopupMenu(QMenu *menu)
{
    if (m_popupMenu == menu)
        return;
    if (m_popupMenu && m_popupMenu->parent() == this)
        m_popupMenu->deleteLater();
    m_popupMenu = menu;
    // A menu is a window of its own: parented to the button it keeps its popup flags.
    if (menu && !menu->parent())
        menu->setParent(this, menu->windowFlags());
}

void MenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_popupMenu && m_canShowMenu) {
        event->accept();
        m_popupMenu->popup(event->globalPosition().toPoint());
        return;
    }
    QPushButton::mousePressEvent(event);
}
