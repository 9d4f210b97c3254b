#pragma once

#include <QString>

namespace KivUtilities {

// Whether one of the application's top-level windows has an identifier (its object name)
// that begins with the text, in the order the application lists them; an empty text
// matches any window, and an application without windows answers false. Main thread.
bool hasWindowWithIdentifierPrefix(const QString &prefix);

} // namespace KivUtilities
