#include "framework/controls/RoundedDelayedMenuButton.h"

RoundedDelayedMenuButton::RoundedDelayedMenuButton(QWidget *parent)
    : LayerBackedButton(parent)
{ }

double RoundedDelayedMenuButton::cornerRadius() const
{
    return width() / 2.0;
}

void RoundedDelayedMenuButton::firstPolishEvent()
{
    setLayerBackgroundColor(backgroundColor());
}

void RoundedDelayedMenuButton::highlight(bool highlighted)
{
    setLayerBackgroundColor(highlighted ? highlightedBackgroundColor() : backgroundColor());
}
