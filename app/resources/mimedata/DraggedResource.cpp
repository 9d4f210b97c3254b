#include "app/resources/mimedata/DraggedResource.h"

#include "framework/foundation/ProcessDragPayload.h"

#include <QJsonObject>
#include <QMimeData>

namespace {

const QLatin1String actionKey("action");
const QLatin1String idKey("id");

} // namespace

namespace DraggedResource {

QString actionForWorkspaceType()
{
    return QStringLiteral("application/x-com.kivora.quillary.actionForWorkspace");
}

QString actionIdForWorkspaceType()
{
    return QStringLiteral("application/x-com.kivora.quillary.actionIdForWorkspace");
}

void write(QMimeData &data, const Action &action)
{
    ProcessDragPayload::write(data, actionForWorkspaceType(), QJsonObject {{actionKey, action.jsonObject()}});
    ProcessDragPayload::write(data, actionIdForWorkspaceType(), QJsonObject {{idKey, action.id()}});
}

Reading read(const QMimeData &data)
{
    if (!data.hasFormat(actionForWorkspaceType()))
        return {};
    const std::optional<QJsonObject> payload = ProcessDragPayload::read(data, actionForWorkspaceType());
    if (!payload || !payload->value(actionKey).isObject())
        return {Presence::unreadable, nullptr};
    Result<ActionPointer> action = Action::fromJson(payload->value(actionKey).toObject());
    if (!action || !*action)
        return {Presence::unreadable, nullptr};
    return {Presence::readable, std::move(*action)};
}

std::optional<QString> identifier(const QMimeData &data)
{
    const std::optional<QJsonObject> payload = ProcessDragPayload::read(data, actionIdForWorkspaceType());
    if (!payload || !payload->value(idKey).isString())
        return std::nullopt;
    return payload->value(idKey).toString();
}

} // namespace DraggedResource
