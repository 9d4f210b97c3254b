#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <optional>

// Reading and writing the model's JSON data files, and keeping a file that could not be
// read so that no save can destroy what it held.
namespace JsonFile {

enum class ReadStatus {
    missing, // no file at the path
    read, // the whole content was read
    failed, // a file exists but could not be read whole
};

struct ReadResult
{
    ReadStatus status = ReadStatus::missing;
    QJsonDocument document; // when read
    QString errorText; // when failed: why
};

// Reads and parses the whole file. An empty file, bytes that are not JSON and a file that
// cannot be opened all fail.
ReadResult read(const QString &path);

// Writes the bytes atomically (a temporary file that then replaces the old one), after
// creating the folder with every missing parent. On failure the old file stays whole.
Result<void> writeAtomically(const QString &path, const QByteArray &bytes);

// Copies the file to "<path>.unreadable-<yyyyMMdd-HHmmss>" beside it (with "-2", "-3"...
// when that name is taken). Answers the copy's path, or none when copying failed.
std::optional<QString> keepUnreadableCopy(const QString &path);

} // namespace JsonFile
