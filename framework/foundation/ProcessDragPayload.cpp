/*
 * Stores a drag payload as compact JSON stamped with the sender's process id, and reads it back
 * only in that same process.
 */
#include "framework/foundation/ProcessDragPayload.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QMimeData>

namespace {

const QLatin1String processKey("process");

} // namespace

namespace ProcessDragPayload {

void write(QMimeData &data, const QString &type, QJsonObject payload)
{
    // Replaces a "process" entry the caller may have put in; the caller's own object is untouched.
    payload.insert(processKey, QCoreApplication::applicationPid());
    data.setData(type, QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

std::optional<QJsonObject> read(const QMimeData &data, const QString &type)
{
    if (!data.hasFormat(type))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data.data(type));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue process = object.value(processKey);
    // A payload written by process 4120 gives nothing in 4121. A fractional id becomes -1 and
    // matches no process.
    if (!process.isDouble() || process.toInteger(-1) != QCoreApplication::applicationPid())
        return std::nullopt;
    return object;
}

} // namespace ProcessDragPayload
