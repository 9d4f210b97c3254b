/*
 * Passes the button's colours and border on to the layer properties of its base class.
 * updateLook() sets them at once, while highlight() animates the background alone.
 */
#include "framework/controls/ColoredButton.h"

#include "framework/controls/ColorEffects.h"

namespace {

// Shared by all coloured buttons and read when an animation starts, so a change counts from the
// next press or release.
double pressDuration = 0.1;

} // namespace

ColoredButton::ColoredButton(QWidget *parent)
    : RoundedBackgroundButton(parent)
{
    setBackgroundColor(Qt::darkGray);
}

double ColoredButton::highlightDuration()
{
    return pressDuration;
}

void ColoredButton::setHighlightDuration(double seconds)
{
    pressDuration = seconds;
}

void ColoredButton::setBorderSize(double size)
{
    m_borderSize = size;
    updateLook();
}

void ColoredButton::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    updateLook();
}

void ColoredButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QColor ColoredButton::finalHighlightedBackgroundColor() const
{
    return highlightedBackgroundColor().isValid() ? highlightedBackgroundColor() : backgroundColor();
}

void ColoredButton::updateLook()
{
    // A change made while the button is held down keeps the pressed colour showing.
    setLayerBackgroundColor(isDown() ? finalHighlightedBackgroundColor() : backgroundColor());
    setLayerBorderColor(m_borderColor);
    setLayerBorderWidth(m_borderSize);
}

void ColoredButton::firstPolishEvent()
{
    updateLook();
    // Stored only while none is set, so a colour given earlier wins; a background red of 200 gives
    // a pressed red of 160.
    if (!highlightedBackgroundColor().isValid())
        setHighlightedBackgroundColor(colorWithPressedEffect(backgroundColor()));
}

void ColoredButton::highlight(bool highlighted)
{
    if (!isEnabled())
        return;
    animateLayerColor(QByteArrayLiteral("layerBackgroundColor"),
        highlighted ? finalHighlightedBackgroundColor() : backgroundColor(), pressDuration);
}

void ColoredButton::colorsChanged()
{
    updateLook();
}
