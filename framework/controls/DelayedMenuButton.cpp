/*
 * Joins a toolbar-like button to a DelayedMenuPress, which calls the virtual menuToShow() whenever
 * it needs the menu, so a subclass can supply another one.
 */
#include "framework/controls/DelayedMenuButton.h"

#include "framework/controls/DelayedMenuPress.h"

DelayedMenuButton::DelayedMenuButton(QWidget *parent)
    : DelayedMenuButton(parent, false)
{ }

DelayedMenuButton::DelayedMenuButton(QWidget *parent, bool menuAtPointer)
    : ToolbarLikeButton(parent)
    , m_press(new DelayedMenuPress(this, [this] { return menuToShow(); },
          menuAtPointer ? DelayedMenuPress::Placement::AtPointer : DelayedMenuPress::Placement::BelowButton))
{ }

// Takes the same path as the end of a hold, including the button going up.
bool DelayedMenuButton::showDelayedMenu()
{
    return m_press->showMenu();
}

QMenu *DelayedMenuButton::menuToShow() const
{
    return m_delayedMenu;
}
