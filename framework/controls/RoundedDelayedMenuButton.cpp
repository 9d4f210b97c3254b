/*
 * Picks the layer colour from the pressed state: recolor() applies targetColor() without a fade,
 * once the button is polished.
 */
#include "framework/controls/RoundedDelayedMenuButton.h"

RoundedDelayedMenuButton::RoundedDelayedMenuButton(QWidget *parent)
    : DelayedMenuButton(parent)
{
    setBackgroundColor(QColor());
}

double RoundedDelayedMenuButton::cornerRadius() const
{
    return width() / 2.0;
}

QColor RoundedDelayedMenuButton::targetColor() const
{
    return isPressed() ? highlightedBackgroundColor() : backgroundColor();
}

void RoundedDelayedMenuButton::recolor()
{
    if (wasPolished())
        setLayerBackgroundColor(targetColor());
}

// Left empty so that a newly set colour waits for the next recolor().
void RoundedDelayedMenuButton::colorsChanged() { }
