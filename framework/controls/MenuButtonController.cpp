/*
 * Ties one button at a time to a menu: setButton wires the button's pressed signal to showMenu,
 * which settles which button is meant, ends its press and pops the menu up.
 */
#include "framework/controls/MenuButtonController.h"

#include <QCursor>

MenuButtonController::MenuButtonController(QObject *parent)
    : QObject(parent)
{ }

MenuButtonController::~MenuButtonController() = default;

void MenuButtonController::setButton(QAbstractButton *button)
{
    // Without this a former button would go on opening the menu.
    disconnect(m_pressed);
    m_button = button;
    if (button)
        m_pressed = connect(button, &QAbstractButton::pressed, this, &MenuButtonController::showMenu);
}

void MenuButtonController::setMenu(std::unique_ptr<QMenu> menu)
{
    m_menu = std::move(menu);
}

void MenuButtonController::showMenu()
{
    // A direct call has no sender; the stored button then serves.
    auto *sender = qobject_cast<QAbstractButton *>(QObject::sender());
    QAbstractButton *button = sender ? sender : m_button.data();
    if (!button || !m_menu || m_menu->isEmpty())
        return;
    // The menu takes the rest of the press: up at once, the button sends no click at release.
    button->setDown(false);
    QPoint position = QCursor::pos();
    // A press from the keyboard can find the pointer elsewhere; the menu then opens at the
    // button's lower left corner.
    if (!button->rect().contains(button->mapFromGlobal(position)))
        position = button->mapToGlobal(QPoint(0, button->height()));
    m_menu->popup(position);
}
