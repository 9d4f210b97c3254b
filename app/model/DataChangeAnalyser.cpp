#include "app/model/DataChangeAnalyser.h"

#include "app/model/Action.h"
#include "app/model/Separator.h"
#include "app/model/Workspace.h"
#include "app/model/WorkspaceStore.h"

namespace {

bool isWorkspaceOrStore(const QObject *object)
{
    return qobject_cast<const Workspace *>(object) || qobject_cast<const WorkspaceStore *>(object);
}

} // namespace

bool DataChangeAnalyser::isResourceChange(const QObject *object, const QString &key)
{
    if (qobject_cast<const Action *>(object)) {
        return key == QLatin1String("name") || key == QLatin1String("isAutomatic") || key == QLatin1String("isEnabled")
            || key == QLatin1String("type") || key == QLatin1String("launch");
    }
    if (qobject_cast<const Separator *>(object))
        return key == QLatin1String("title");
    return key == QLatin1String("elements");
}

bool DataChangeAnalyser::isWorkspaceChange(const QObject *object, const QString &key)
{
    if (!isWorkspaceOrStore(object))
        return false;
    return key == QLatin1String("name") || key == QLatin1String("isTemplate") || key == QLatin1String("isArchived");
}

bool DataChangeAnalyser::isRelevantChange(const QObject *object, const QString &key)
{
    if (isWorkspaceOrStore(object)) {
        return isWorkspaceChange(object, key) || key == QLatin1String("workspaces") || isResourceChange(object, key);
    }
    return isResourceChange(object, key);
}
