#include "framework/foundation/data/JsonFileWriter.h"

#include "framework/foundation/Logging.h"
#include "framework/foundation/data/JsonCoding.h"
#include "platform/Dispatch.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

class JsonFileWriter::Private
{
public:
    explicit Private(const QString &label)
        : queue(label)
    { }

    bool moveAsideIfKept(const QString &path);
    void writeNow(const QString &path, const Result<QJsonValue> &snapshot);

    // Touched only by blocks of the queue, after the constructor has handed it over.
    QString keptPath;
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failure(Error(QStringLiteral("QFileDevice"), int(file.error()), file.errorString()));
    return jsonValueFromDocumentBytes(file.readAll());
}

void JsonFileWriter::keepBeforeFirstWrite(const QString &path)
{
    const QFileInfo info(path);
    // Only a regular file with content holds data to keep; a folder in the way just makes
    // the saves fail, and is never moved.
    if (!info.isFile() || info.size() == 0)
        return;
    d->queue.async([p = d.get(), path] { p->keptPath = path; });
}

void JsonFileWriter::write(const QString &path, Result<QJsonValue> snapshot)
{
    d->queue.async([p = d.get(), path, snapshot = std::move(snapshot)] { p->writeNow(path, snapshot); });
}

void JsonFileWriter::waitUntilIdle()
{
    d->queue.waitUntilIdle();
}

bool JsonFileWriter::Private::moveAsideIfKept(const QString &path)
{
    if (keptPath.isEmpty() || QFileInfo(keptPath) != QFileInfo(path))
        return true;
    if (!QFileInfo::exists(path)) {
        keptPath.clear();
        return true;
    }
    // QFile::rename never replaces an existing file, so an older kept copy is never lost.
    const QString base = path + QStringLiteral(".unreadable");
    QString target = base;
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = base + QLatin1Char('-') + QString::number(n);
    QFile file(path);
    if (!file.rename(target)) {
        qCWarning(lcFoundation, "error: the unreadable file %s could not be kept aside: %s", qUtf8Printable(path),
            qUtf8Printable(file.errorString()));
        return false;
    }
    qCWarning(lcFoundation, "kept the unreadable file %s as %s", qUtf8Printable(path), qUtf8Printable(target));
    keptPath.clear();
    return true;
}

void JsonFileWriter::Private::writeNow(const QString &path, const Result<QJsonValue> &snapshot)
{
    qCInfo(lcFoundation, "    changes saved");
    const Result<QByteArray> bytes = snapshot ? jsonDocumentBytes(*snapshot, true) : failure(snapshot.error());
    if (!bytes) {
        qCWarning(lcFoundation, "error: %s", qUtf8Printable(bytes.error().localizedDescription()));
        return;
    }
    if (!moveAsideIfKept(path))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !platform::commitWhole(file)) {
        // An uncommitted QSaveFile discards its temporary file: the old file stays as it was.
        qCWarning(lcFoundation, "error: %s: %s", qUtf8Printable(path), qUtf8Printable(file.errorString()));
    }
}
