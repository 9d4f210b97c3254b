#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace KivExternalViews {

// A named colour of the module (its resources hold a light and a dark form of each); the
// form follows the application palette's window colour.
QColor namedColor(const QString &name);

// The name of the modifier a key cap shows: the symbols of Control (⌃), Option (⌥),
// Command (⌘) and Shift (⇧), and "fn". On this desktop Command is the Ctrl key, Option
// the Alt key and Control the Super key, and the names say so. None for any other text.
std::optional<QString> modifierKeyName(const QString &symbol);

} // namespace KivExternalViews
