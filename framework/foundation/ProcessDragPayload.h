#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

class QMimeData;

// Drag data that means something only inside the running program (row numbers, identifiers
// of live objects): a UTF-8 JSON object under a MIME type of its own, stamped with the id of
// the process that wrote it. Reading is strict: another type, other bytes, or another
// process's data give nothing, so a drag from another program is never read as ours.
namespace ProcessDragPayload {

void write(QMimeData &data, const QString &type, QJsonObject payload);
std::optional<QJsonObject> read(const QMimeData &data, const QString &type);

} // namespace ProcessDragPayload
