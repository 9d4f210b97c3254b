#pragma once

#include "framework/controls/ColoredButton.h"

#include <QMenu>
#include <QPointer>

class DelayedMenuPress;

// A coloured button with a menu for press and hold, opened where the pointer is: its context
// menu or, without one, its delayed menu. A quick click clicks; a right click does nothing.
// The menus are not owned.
class ColoredDelayedMenuButton : public ColoredButton
{
    Q_OBJECT

public:
    explicit ColoredDelayedMenuButton(QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_contextMenu; }
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *delayedMenu() const { return m_delayedMenu; }
    void setDelayedMenu(QMenu *menu) { m_delayedMenu = menu; }

    bool showDelayedMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> m_contextMenu;
    QPointer<QMenu> m_delayedMenu;
    DelayedMenuPress *m_press = nullptr;
};
