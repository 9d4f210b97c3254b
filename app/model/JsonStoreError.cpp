/*
 * Gives JsonStoreError its domain and its texts for the user, which are translated at each call
 * and so follow the translators installed at that moment.
 */
#include "app/model/JsonStoreError.h"

#include <QCoreApplication>

QString errorDomain(JsonStoreError)
{
    return QStringLiteral("JsonStoreError");
}

QString localizedDescription(JsonStoreError error)
{
    switch (error) {
    case JsonStoreError::wrongFormatOfFile:
        return QCoreApplication::translate("JsonStoreError", "The file has the wrong format.");
    case JsonStoreError::badFileStructure:
        return QCoreApplication::translate("JsonStoreError", "The file's structure is damaged.");
    case JsonStoreError::cannotSaveDataToFile:
        return QCoreApplication::translate("JsonStoreError", "The data could not be saved to the file.");
    case JsonStoreError::parsingError:
        return QCoreApplication::translate("JsonStoreError", "The data could not be read.");
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return {};
}
