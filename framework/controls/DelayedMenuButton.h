#pragma once

#include "framework/controls/ToolbarLikeButton.h"

#include <QMenu>
#include <QPointer>

class DelayedMenuPress;

// A toolbar-like button with a menu for press and hold: held longer than the hold interval
// (DelayedMenuPress), the press opens delayedMenu just below the button and sends no click;
// a quick click clicks as usual. The menu is not owned.
class DelayedMenuButton : public ToolbarLikeButton
{
    Q_OBJECT

public:
    explicit DelayedMenuButton(QWidget *parent = nullptr);

    QMenu *delayedMenu() const { return m_delayedMenu; }
    void setDelayedMenu(QMenu *menu) { m_delayedMenu = menu; }

    // Opens the menu now, as the held press does; false when there is nothing to show.
    bool showDelayedMenu();
    DelayedMenuPress *menuPress() const { return m_press; }

protected:
    // The menu a held press opens.
    virtual QMenu *menuToShow() const;
    DelayedMenuButton(QWidget *parent, bool menuAtPointer);

private:
    QPointer<QMenu> m_delayedMenu;
    DelayedMenuPress *m_press = nullptr;
};
