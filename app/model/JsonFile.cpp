#include "app/model/JsonFile.h"

#include "app/model/JsonStoreError.h"
#include "app/model/Logging.h"
#include "framework/foundation/data/JsonCoding.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace JsonFile {

ReadResult read(const QString &path)
{
    ReadResult result;
    const Result<QByteArray> bytes = platform::readDataFile(path);
    if (!bytes && bytes.error().is(platform::DataFileError::notFound))
        return result;
    const Result<QJsonValue> value = bytes ? jsonValueFromDocumentBytes(*bytes) : failure(bytes.error());
    if (!value) {
        result.status = ReadStatus::failed;
        result.errorText = value.error().localizedDescription();
        return result;
    }
    result.status = ReadStatus::read;
    result.document = value->isArray() ? QJsonDocument(value->toArray()) : QJsonDocument(value->toObject());
    return result;
}

Result<void> writeAtomically(const QString &path, const QByteArray &bytes, platform::DamagedFile *damaged)
{
    // A failure to make the folder shows in the write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    Result<void> written = platform::writeDataFile(path, bytes, damaged);
    if (!written) {
        qCWarning(lcStore).noquote() << "Error while writing the file:" << path << written.error().localizedDescription();
        return failure(JsonStoreError::cannotSaveDataToFile);
    }
    return {};
}

QString keptPlace(const platform::DamagedFile &damaged)
{
    const QString kept = damaged.keptPath();
    return kept.isEmpty() ? QStringLiteral("(none: copying failed; the file is moved aside before it is written over)")
                          : kept;
}

} // namespace JsonFile
