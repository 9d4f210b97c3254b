/*
 * Puts the program's own dragged rows into mime data as JSON and reads them back, with one MIME
 * format per kind of row. Each writer has a reader that looks for the same keys, so a key or value
 * type changed on one side has to change on the other. The readers give nullopt for an absent
 * format or a wrong type, but pass an empty list through for the caller to judge. The start link
 * stands apart from these payloads and is not read back here.
 */
#include "app/models/RowDrag.h"

#include "framework/foundation/ProcessDragPayload.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

namespace {

const QLatin1String workspaceKey("workspace");
const QLatin1String workspacesKey("workspaces");
const QLatin1String elementsKey("elements");

// One item that is not a string voids the whole list, so a drag is not taken in part. An empty
// array gives an empty list, not nullopt.
std::optional<QStringList> strings(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList result;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &item : array) {
        if (!item.isString())
            return std::nullopt;
        result.append(item.toString());
    }
    return result;
}

} // namespace

namespace RowDrag {

QString workspaceRowsType()
{
    return QStringLiteral("application/x-com.kivora.quillary.workspace");
}

QString elementRowsType()
{
    return QStringLiteral("application/x-com.kivora.quillary.action");
}

QString separatorRowsType()
{
    return QStringLiteral("application/x-com.kivora.quillary.separator");
}

void setWorkspaceRows(QMimeData &data, const QStringList &workspaceIds)
{
    ProcessDragPayload::write(data, workspaceRowsType(), QJsonObject {{workspacesKey, QJsonArray::fromStringList(workspaceIds)}});
}

std::optional<QStringList> workspaceRows(const QMimeData &data)
{
    const auto object = ProcessDragPayload::read(data, workspaceRowsType());
    if (!object)
        return std::nullopt;
    return strings(object->value(workspacesKey));
}

void setElementRows(QMimeData &data, const ElementRows &rows)
{
    ProcessDragPayload::write(data, rows.firstIsSeparator ? separatorRowsType() : elementRowsType(),
        QJsonObject {
            {workspaceKey, rows.workspaceId},
            {elementsKey, QJsonArray::fromStringList(rows.elementIds)},
        });
}

std::optional<ElementRows> elementRows(const QMimeData &data)
{
    // The flag is not in the payload: it follows from which format could be read. The resource
    // format is tried first, so data holding both reads as resource rows.
    bool firstIsSeparator = false;
    auto object = ProcessDragPayload::read(data, elementRowsType());
    if (!object) {
        object = ProcessDragPayload::read(data, separatorRowsType());
        firstIsSeparator = true;
    }
    if (!object)
        return std::nullopt;
    const QJsonValue workspace = object->value(workspaceKey);
    auto elements = strings(object->value(elementsKey));
    if (!workspace.isString() || !elements)
        return std::nullopt;
    return ElementRows {workspace.toString(), std::move(*elements), firstIsSeparator};
}

void setStartLink(QMimeData &data, const QString &identifier)
{
    // Identifiers are UUID texts; percent-encoding keeps any other text inside the path.
    const QString link
        = QStringLiteral("quillary://start/") + QString::fromLatin1(QUrl::toPercentEncoding(identifier));
    data.setUrls({QUrl(link)});
    data.setText(link);
}

} // namespace RowDrag
