/*
 * Turns a scripting error case into the program's general Error, with a domain, a numeric code and
 * a text for people.
 */
#include "app/scripting/ScriptingError.h"

#include <QCoreApplication>

QString errorDomain(ScriptingError)
{
    return QStringLiteral("ScriptingError");
}

QString localizedDescription(ScriptingError error)
{
    // There is no default label, so the compiler can warn about a case added without a text. The
    // empty text below is for a number outside the enum.
    switch (error) {
    case ScriptingError::notFound:
        return QCoreApplication::translate("ScriptingError", "No such workspace or resource");
    case ScriptingError::invalidValue:
        return QCoreApplication::translate("ScriptingError", "The value is not valid here");
    case ScriptingError::readOnly:
        return QCoreApplication::translate("ScriptingError", "The property cannot be changed");
    case ScriptingError::accessDenied:
        return QCoreApplication::translate("ScriptingError", "Only the plug-in itself may do this");
    case ScriptingError::failed:
        return QCoreApplication::translate("ScriptingError", "The command did not happen");
    }
    return {};
}

namespace Scripting {

Error error(ScriptingError error, const QString &message)
{
    // The code is the case's position, notFound 0 to failed 4, so reordering the enum changes it.
    // An empty message falls back to the case's general text.
    return Error(errorDomain(error), int(error), message.isEmpty() ? localizedDescription(error) : message);
}

} // namespace Scripting
