/*
 * Leaves the timing of press and hold to a DelayedMenuPress, which asks the lambda for a menu anew
 * at each step, so a menu set or destroyed in between counts.
 */
#include "framework/controls/ColoredDelayedMenuButton.h"

#include "framework/controls/DelayedMenuPress.h"

#include <QMouseEvent>

ColoredDelayedMenuButton::ColoredDelayedMenuButton(QWidget *parent)
    : ColoredButton(parent)
    , m_press(new DelayedMenuPress(
          this, [this] { return m_contextMenu ? m_contextMenu.data() : m_delayedMenu.data(); },
          DelayedMenuPress::Placement::AtPointer))
{
    setContextMenuPolicy(Qt::PreventContextMenu);
}

bool ColoredDelayedMenuButton::showDelayedMenu()
{
    return m_press->showMenu();
}

void ColoredDelayedMenuButton::mousePressEvent(QMouseEvent *event)
{
    // Accepting the right press keeps it from travelling on to the parent widget.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    ColoredButton::mousePressEvent(event);
}
