#pragma once

#include <QString>

#include <optional>

// Identifiers as one element of a D-Bus object path, and back. An object path element may
// only hold [A-Za-z0-9_], so every byte of the identifier's UTF-8 form outside [A-Za-z0-9] is
// written as "_" and two lower-case hex digits; the empty identifier is "_". Any identifier
// comes back unchanged, and two identifiers never share a label.
namespace ObjectPathLabel {

QString escape(const QString &identifier);
// None for text that escape() never gives (a character outside [A-Za-z0-9_], a "_" without two
// lower-case hex digits, bytes that are not UTF-8): every identifier has exactly one label.
std::optional<QString> unescape(const QString &label);

} // namespace ObjectPathLabel
