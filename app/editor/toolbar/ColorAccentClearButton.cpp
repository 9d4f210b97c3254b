/*
 * Draws its title in the palette's highlight colour, full when on and darkened when off;
 * applyAccent() sets both at construction and again after each palette change.
 */
#include "app/editor/toolbar/ColorAccentClearButton.h"

#include <QEvent>
#include <QFont>
#include <QPalette>

#include <algorithm>

ColorAccentClearButton::ColorAccentClearButton(QWidget *parent)
    : FlatButton(parent)
{
    setBorderWidth(0);
    setOnAnimationDuration(0.2);
    setOffAnimationDuration(0.2);
    setCornerRadius(5);
    setButtonColor(Qt::transparent);
    setActiveButtonColor(Qt::transparent);
    QFont bold = font();
    // A font sized in pixels reports -1 points, so it gets a size of 13.
    if (bold.pointSizeF() <= 0)
        bold.setPointSizeF(13);
    bold.setBold(true);
    setFont(bold);
    applyAccent();
}

QColor ColorAccentClearButton::shadowed(const QColor &color, double level)
{
    if (!color.isValid())
        return color;
    // Level 0.3 keeps 0.7 of each channel: red 1.0 becomes 0.7. Levels outside 0 to 1 are clamped.
    const double keep = 1.0 - std::clamp(level, 0.0, 1.0);
    return QColor::fromRgbF(float(color.redF() * keep), float(color.greenF() * keep), float(color.blueF() * keep),
        color.alphaF());
}

void ColorAccentClearButton::applyAccent()
{
    const QColor accent = palette().color(QPalette::Active, QPalette::Highlight);
    setActiveBorderColor(accent);
    setBorderColor(shadowed(accent, 0.3));
    setActiveTextColor(accent);
    setTextColor(shadowed(accent, 0.3));
}

void ColorAccentClearButton::changeEvent(QEvent *event)
{
    FlatButton::changeEvent(event);
    // The accent follows the desktop's palette.
    if (event->type() == QEvent::PaletteChange)
        applyAccent();
}
