#include "app/model/JsonFile.h"

#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"
#include "framework/foundation/data/JsonFileWriter.h"
#include "platform/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

namespace JsonFile {

ReadResult read(const QString &path)
{
    ReadResult result;
    if (!QFileInfo::exists(path))
        return result;
    const Result<QJsonValue> value = JsonFileWriter::read(path);
    if (!value) {
        result.status = ReadStatus::failed;
        result.errorText = value.error().localizedDescription();
        return result;
    }
    result.status = ReadStatus::read;
    result.document = value->isArray() ? QJsonDocument(value->toArray()) : QJsonDocument(value->toObject());
    return result;
}

Result<void> writeAtomically(const QString &path, const QByteArray &bytes)
{
    // A failure to make the folder shows in the write below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcStore).noquote() << "Error while writing the file:" << path << file.errorString();
        return failure(JsonStoreError::cannotSaveDataToFile);
    }
    if (file.write(bytes) != bytes.size() || !platform::commitWhole(file)) {
        qCWarning(lcStore).noquote() << "Error while writing the file:" << path << file.errorString();
        file.cancelWriting();
        return failure(JsonStoreError::cannotSaveDataToFile);
    }
    return {};
}

std::optional<QString> keepUnreadableCopy(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".unreadable-") + stamp;
    QString candidate = base;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QLatin1Char('-') + QString::number(n);
    if (!QFile::copy(path, candidate))
        return std::nullopt;
    return candidate;
}

} // namespace JsonFile
