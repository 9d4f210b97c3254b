#pragma once

#include "platform/Error.h"

#include <QJsonValue>
#include <QString>

#include <memory>

// The untyped half of a JSON store controller: reading a file, and writing snapshots of
// it one after another on a serial queue of its own.
//
// Each write replaces the file atomically (a temporary file renamed over it), so a reader
// or a crash never sees half a file; the queue keeps the writes in the order they were
// requested, so an older snapshot never lands after a newer one. Destroying the writer
// waits for the writes already requested: a requested save is never dropped.
class JsonFileWriter
{
public:
    explicit JsonFileWriter(const QString &label);
    ~JsonFileWriter();
    JsonFileWriter(const JsonFileWriter &) = delete;
    JsonFileWriter &operator=(const JsonFileWriter &) = delete;

    // The whole file parsed as JSON (platform::readDataFile: regular files only, up to a cap).
    // Nothing is logged: unreadable stored data reads as empty.
    static Result<QJsonValue> read(const QString &path);

    // Marks a file whose content could not be read: its bytes are kept (a copy now, else a
    // move aside before the first write to that path; platform::DamagedFile), so the user's data
    // survives for a later repair; if they cannot be kept, the writes fail rather than destroy
    // it.
    void keepBeforeFirstWrite(const QString &path);

    // Requests a write of the snapshot (or logs why there is none) and returns at once.
    void write(const QString &path, Result<QJsonValue> snapshot);

    // Waits until every write requested so far has finished.
    void waitUntilIdle();

private:
    class Private;
    std::unique_ptr<Private> d;
};
