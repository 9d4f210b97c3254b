#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colours from and to hexadecimal text ("#RRGGBB"). The text is trimmed and read without
// regard to case; it must begin with "#". A pair of digits that cannot be read counts as 0.

// "#RRGGBB" with full opacity; none for any other length.
std::optional<QColor> colorWithRgb(const QString &text);
// "#RRGGBB" with the given alpha (0 to 1).
std::optional<QColor> colorWithRgb(const QString &text, double alpha);
// "#RGB" (each digit doubled), "#RRGGBB" or "#RRGGBBAA"; none for no text or any other length.
std::optional<QColor> colorWithRgba(const std::optional<QString> &text);

// "#RRGGBB" in upper-case digits, each component taken to the nearest of 0 to 255.
QString hexString(const QColor &color);
