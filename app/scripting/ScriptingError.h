#pragma once

#include "platform/Error.h"

#include <QString>

// Why a scripting request was not carried out. Each case has its own D-Bus error name
// (ScriptingError::dbusName), so that callers tell them apart without reading the text.
enum class ScriptingError {
    // The identifier names no workspace or resource (or not one of the kind asked for).
    notFound,
    // A value that the property or command does not take; the target is left as it was.
    invalidValue,
    // The property cannot be written (for this kind of resource).
    readOnly,
    // The caller is not the process the request is reserved for.
    accessDenied,
    // The command was refused or did not happen for another reason.
    failed,
};

QString errorDomain(ScriptingError);
QString localizedDescription(ScriptingError error);

namespace Scripting {
// The error with the case's domain and code and a text that says what went wrong.
Error error(ScriptingError error, const QString &message);
} // namespace Scripting
