#pragma once

#include <QString>

// The errors of the JSON file store, also raised by the readers of resources.
enum class JsonStoreError {
    wrongFormatOfFile,
    badFileStructure,
    // Serialising or writing the file failed; the old file stays whole.
    cannotSaveDataToFile,
    // A resource names a kind that this program does not know, or the kind cannot read it.
    parsingError,
};

QString errorDomain(JsonStoreError);
QString localizedDescription(JsonStoreError error);
