/*
 * Gives the errors of opening a resource their domain and translated texts, and builds two Error
 * objects with details. Both carry the code cannotOpen, so only the description tells them apart.
 */
#include "app/resources/kinds/OpenActionTypeError.h"

#include <QCoreApplication>

QString errorDomain(OpenActionTypeError)
{
    return QStringLiteral("OpenActionTypeError");
}

QString localizedDescription(OpenActionTypeError error)
{
    switch (error) {
    case OpenActionTypeError::cannotOpen:
        return QCoreApplication::translate("OpenActionTypeError", "The resource cannot be opened.");
    case OpenActionTypeError::couldNotRun:
        return QCoreApplication::translate("OpenActionTypeError", "The resource has nothing to open.");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

Error cannotOpenError(const QString &parameters)
{
    // The code is the enumerator's position, 0 for cannotOpen, so reordering the enumeration
    // changes the codes.
    return Error(errorDomain(OpenActionTypeError::cannotOpen), int(OpenActionTypeError::cannotOpen),
        QCoreApplication::translate("OpenActionTypeError", "The resource cannot be opened with \u201c%1\u201d.")
            .arg(parameters));
}

Error invalidUrlError(const QString &text)
{
    // The text is filled in after translation, because the lookup needs the constant source
    // string.
    return Error(errorDomain(OpenActionTypeError::cannotOpen), int(OpenActionTypeError::cannotOpen),
        QCoreApplication::translate("OpenActionTypeError",
            "The resource cannot be opened: \u201c%1\u201d is not a valid URL.")
            .arg(text));
}
