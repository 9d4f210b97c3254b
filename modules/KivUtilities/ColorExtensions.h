#pragma once

// Writing a colour as "#RRGGBB" is the framework's hexString (upper-case digits, each
// component clamped to 0...1 and rounded half away from zero, opacity left out).
#include "framework/foundation/ColorExtensions.h"

#include <QColor>
#include <QString>

#include <optional>

namespace KivUtilities {

// Strictly "#" and three pairs of hexadecimal digits, seven user-perceived characters in
// all: no blanks, no short or alpha form. A pair reads like an unsigned byte in base 16,
// which lets a sign lead ("+F" is 15, "-0" is 0); a pair that does not read makes the
// whole text no colour. The colour is opaque sRGB.
std::optional<QColor> colorFromHex(const QString &text);

} // namespace KivUtilities
