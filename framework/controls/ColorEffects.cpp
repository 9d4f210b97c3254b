/*
 * Darkens a colour by scaling red, green and blue towards zero; an invalid colour comes back
 * unchanged.
 */
#include "framework/controls/ColorEffects.h"

namespace {

QColor towardsBlack(const QColor &color, double amount)
{
    if (!color.isValid())
        return color;
    const QColor rgb = color.toRgb();
    // With an amount of 0.2 a component of 200 becomes 160, with 0.4 it becomes 120.
    const auto mix = [amount](int component) { return int(std::lround(component * (1.0 - amount))); };
    return QColor(mix(rgb.red()), mix(rgb.green()), mix(rgb.blue()), rgb.alpha());
}

} // namespace

QColor colorWithPressedEffect(const QColor &color)
{
    return towardsBlack(color, 0.2);
}

QColor colorWithDeepPressedEffect(const QColor &color)
{
    return towardsBlack(color, 0.4);
}
