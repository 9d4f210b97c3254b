#include "app/models/RowDrag.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QUrl>

namespace {

const QLatin1String processKey("process");
const QLatin1String workspaceKey("workspace");
const QLatin1String workspacesKey("workspaces");
const QLatin1String elementsKey("elements");

QByteArray encode(QJsonObject object)
{
    object.insert(processKey, QCoreApplication::applicationPid());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The payload's object when the data has the format and this process wrote it.
std::optional<QJsonObject> decode(const QMimeData &data, const QString &type)
{
    if (!data.hasFormat(type))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(data.data(type));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue process = object.value(processKey);
    if (!process.isDouble() || process.toInteger(-1) != QCoreApplication::applicationPid())
        return std::nullopt;
    return object;
}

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
    return QStringLiteral("application/x-quillary-workspace-rows");
}

QString elementRowsType()
{
    return QStringLiteral("application/x-quillary-element-rows");
}

void setWorkspaceRows(QMimeData &data, const QStringList &workspaceIds)
{
    data.setData(workspaceRowsType(), encode(QJsonObject {{workspacesKey, QJsonArray::fromStringList(workspaceIds)}}));
}

std::optional<QStringList> workspaceRows(const QMimeData &data)
{
    const auto object = decode(data, workspaceRowsType());
    if (!object)
        return std::nullopt;
    return strings(object->value(workspacesKey));
}

void setElementRows(QMimeData &data, const ElementRows &rows)
{
    data.setData(elementRowsType(),
        encode(QJsonObject {
            {workspaceKey, rows.workspaceId},
            {elementsKey, QJsonArray::fromStringList(rows.elementIds)},
        }));
}

std::optional<ElementRows> elementRows(const QMimeData &data)
{
    const auto object = decode(data, elementRowsType());
    if (!object)
        return std::nullopt;
    const QJsonValue workspace = object->value(workspaceKey);
    auto elements = strings(object->value(elementsKey));
    if (!workspace.isString() || !elements)
        return std::nullopt;
    return ElementRows {workspace.toString(), std::move(*elements)};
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
