/*
 * Reads JSON files on the calling thread and writes snapshots on a serial queue. Requests only
 * enqueue blocks; the blocks turn a snapshot into bytes, write them and log failures, since the
 * caller has already moved on. The record of a damaged file is reached only through the queue, so
 * it needs no lock.
 */
#include "framework/foundation/data/JsonFileWriter.h"

#include "framework/foundation/Logging.h"
#include "framework/foundation/data/JsonCoding.h"
#include "platform/DataFile.h"
#include "platform/Dispatch.h"

#include <QLoggingCategory>

class JsonFileWriter::Private
{
public:
    explicit Private(const QString &label)
        : queue(label)
    { }

    void writeNow(const QString &path, const Result<QJsonValue> &snapshot);

    // Touched only by blocks of the queue, after the constructor has handed it over.
    std::shared_ptr<platform::DamagedFile> damaged;
    // Last member: destroyed first, so its destructor waits for the blocks that use the rest.
    platform::SerialQueue queue;
};

JsonFileWriter::JsonFileWriter(const QString &label)
    : d(std::make_unique<Private>(label))
{ }

JsonFileWriter::~JsonFileWriter()
{
    d->queue.waitUntilIdle();
}

Result<QJsonValue> JsonFileWriter::read(const QString &path)
{
    const Result<QByteArray> bytes = platform::readDataFile(path);
    if (!bytes)
        return failure(bytes.error());
    return jsonValueFromDocumentBytes(*bytes);
}

void JsonFileWriter::keepBeforeFirstWrite(const QString &path)
{
    auto damaged = std::make_shared<platform::DamagedFile>(path);
    // Handed over as a block so that it takes its place in request order: writes requested after
    // this call find the record set. The raw pointer stays valid because the destructor waits for
    // the queue.
    d->queue.async([p = d.get(), damaged] { p->damaged = damaged; });
}

void JsonFileWriter::write(const QString &path, Result<QJsonValue> snapshot)
{
    d->queue.async([p = d.get(), path, snapshot = std::move(snapshot)] { p->writeNow(path, snapshot); });
}

void JsonFileWriter::waitUntilIdle()
{
    d->queue.waitUntilIdle();
}

void JsonFileWriter::Private::writeNow(const QString &path, const Result<QJsonValue> &snapshot)
{
    qCInfo(lcFoundation, "    changes saved");
    const Result<QByteArray> bytes = snapshot ? jsonDocumentBytes(*snapshot, true) : failure(snapshot.error());
    // A snapshot that failed to encode stops here too, leaving the existing file as it was.
    if (!bytes) {
        qCWarning(lcFoundation, "error: %s", qUtf8Printable(bytes.error().localizedDescription()));
        return;
    }
    // The damaged-file pointer is null unless keepBeforeFirstWrite() was called earlier.
    const Result<void> written = platform::writeDataFile(path, *bytes, damaged.get());
    if (!written)
        qCWarning(lcFoundation, "error: %s: %s", qUtf8Printable(path), qUtf8Printable(written.error().localizedDescription()));
}
