#pragma once

#include "platform/Error.h"

#include <QString>

// The errors of opening a resource: the kind has no target to open (couldNotRun), or its
// target cannot be opened with what was given (cannotOpen, with those parameters).
enum class OpenActionTypeError { cannotOpen, couldNotRun };

QString errorDomain(OpenActionTypeError);
QString localizedDescription(OpenActionTypeError error);

// cannotOpen with its parameters in the description.
Error cannotOpenError(const QString &parameters);
// cannotOpen for a stored URL text that does not read as a URL, with the text in the
// description.
Error invalidUrlError(const QString &text);
