#pragma once

#include <QColor>

// How the desktop's controls shade a colour: pressed (a control held down) and deep pressed
// (the outline of a swatch), each a darker form of the colour with its alpha kept.
QColor colorWithPressedEffect(const QColor &color);
QColor colorWithDeepPressedEffect(const QColor &color);
