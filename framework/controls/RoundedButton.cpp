/*
 * Shows the background colour, taken at the first polish, with corners of half the width.
 */
#include "framework/controls/RoundedButton.h"

RoundedButton::RoundedButton(QWidget *parent)
    : RoundedBackgroundButton(parent)
{ }

double RoundedButton::cornerRadius() const
{
    return width() / 2.0;
}

void RoundedButton::firstPolishEvent()
{
    setLayerBackgroundColor(backgroundColor());
}
