/*
 * Reduces hover, press, enabled state and palette to one background colour and animates towards
 * it. Event handlers and highlight() store a flag through setHovered() or setPressed(), which end
 * in recolor(); that asks targetColor() and starts the animation. The duration is one file-level
 * value shared by the buttons, so a change applies from the next recolouring on.
 */
#include "framework/controls/ToolbarLikeButton.h"

#include <QEnterEvent>
#include <QEvent>
#include <QPalette>

namespace {

double animationDuration = 0.1;

QColor wash(const QPalette &palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

ToolbarLikeButton::ToolbarLikeButton(QWidget *parent)
    : RoundedBackgroundButton(parent)
{
    setBackgroundColor(Qt::transparent);
    setAttribute(Qt::WA_Hover);
}

QColor ToolbarLikeButton::defaultHighlightedBackgroundColor(const QPalette &palette)
{
    return wash(palette, 0.08);
}

QColor ToolbarLikeButton::defaultPressedBackgroundColor(const QPalette &palette)
{
    return wash(palette, 0.18);
}

double ToolbarLikeButton::colorAnimationDuration()
{
    return animationDuration;
}

void ToolbarLikeButton::setColorAnimationDuration(double seconds)
{
    animationDuration = seconds;
}

QColor ToolbarLikeButton::hoverColor() const
{
    // An invalid colour means "not set"; a transparent one is valid and therefore replaces the
    // default.
    return highlightedBackgroundColor().isValid() ? highlightedBackgroundColor() : defaultHighlightedBackgroundColor(palette());
}

QColor ToolbarLikeButton::pressColor() const
{
    return m_pressedBackgroundColor.isValid() ? m_pressedBackgroundColor : defaultPressedBackgroundColor(palette());
}

void ToolbarLikeButton::setPressedBackgroundColor(const QColor &color)
{
    m_pressedBackgroundColor = color;
    colorsChanged();
}

void ToolbarLikeButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void ToolbarLikeButton::setHovered(bool hovered)
{
    m_isHovered = hovered;
    recolor();
}

void ToolbarLikeButton::setPressed(bool pressed)
{
    m_isPressed = pressed;
    recolor();
}

QColor ToolbarLikeButton::targetColor() const
{
    // Press is tested before hover because both flags are usually set during a click.
    if (m_isPressed && isEnabled())
        return pressColor();
    if (m_isHovered && isEnabled())
        return hoverColor();
    return backgroundColor();
}

void ToolbarLikeButton::recolor()
{
    // Before the button is set up it shows nothing of its state: the first polish sets it.
    if (!wasPolished())
        return;
    animateLayerColor(QByteArrayLiteral("layerBackgroundColor"), targetColor(), animationDuration);
}

void ToolbarLikeButton::firstPolishEvent()
{
    // Set directly, so the button first appears in its colour instead of fading into it.
    setLayerBackgroundColor(targetColor());
}

void ToolbarLikeButton::highlight(bool highlighted)
{
    setPressed(highlighted);
}

void ToolbarLikeButton::colorsChanged()
{
    recolor();
}

void ToolbarLikeButton::enterEvent(QEnterEvent *event)
{
    RoundedBackgroundButton::enterEvent(event);
    setHovered(true);
}

void ToolbarLikeButton::leaveEvent(QEvent *event)
{
    RoundedBackgroundButton::leaveEvent(event);
    setHovered(false);
}

void ToolbarLikeButton::hideEvent(QHideEvent *event)
{
    RoundedBackgroundButton::hideEvent(event);
    // Clears the flag here too, so the button does not come back highlighted when shown again.
    setHovered(false);
}

void ToolbarLikeButton::changeEvent(QEvent *event)
{
    RoundedBackgroundButton::changeEvent(event);
    // The flags survive disabling, so a button enabled again under the pointer returns to its
    // hover colour. The default colours derive from the palette and must be recomputed when it
    // changes.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange)
        recolor();
}
