#include "app/search/commands/BuiltInSearchCommand.h"

#include "app/core/App.h"
#include "app/search/commands/SearchCommandImages.h"

BuiltInSearchCommand::BuiltInSearchCommand(QString command, QString about, const QString &imageName)
    : m_command(std::move(command))
    , m_about(std::move(about))
    , m_image(SearchCommandImages::image(imageName))
{ }

QStringList BuiltInSearchCommand::names(const QList<WorkspacePointer> &workspaces)
{
    QStringList result;
    result.reserve(workspaces.size());
    for (const WorkspacePointer &workspace : workspaces)
        result.append(workspace->name());
    return result;
}

WorkspacePointer BuiltInSearchCommand::firstNamed(const QList<WorkspacePointer> &workspaces, const QString &name)
{
    for (const WorkspacePointer &workspace : workspaces) {
        if (workspace->name() == name)
            return workspace;
    }
    return nullptr;
}

void BuiltInSearchCommand::openEditor(App &app, const WorkspacePointer &workspace)
{
    app.showWorkspaceInEditor(workspace);
    app.hideSearchAfterOpeningEditor();
}
