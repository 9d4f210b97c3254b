/*
 * Sets the layer colour directly on first polish and on press changes, without animation; the
 * radius follows the current height, 30 giving 10.
 */
#include "framework/controls/WideRoundedButton.h"

WideRoundedButton::WideRoundedButton(QWidget *parent)
    : RoundedBackgroundButton(parent)
{ }

double WideRoundedButton::cornerRadius() const
{
    return height() / 3.0;
}

void WideRoundedButton::firstPolishEvent()
{
    setLayerBackgroundColor(backgroundColor());
}

void WideRoundedButton::highlight(bool highlighted)
{
    setLayerBackgroundColor(highlighted ? highlightedBackgroundColor() : backgroundColor());
}
