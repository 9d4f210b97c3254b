#include "app/search/commands/NewSearchCommand.h"

#include "app/core/App.h"
#include "app/model/AbsoluteTime.h"
#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

NewSearchCommand::NewSearchCommand(WorkspaceStore &store, App &app)
    : BuiltInSearchCommand(QStringLiteral("new"),
        QCoreApplication::translate("SearchCommand", "Creates a new workspace", "description of new command"),
        QStringLiteral("new"))
    , m_store(&store)
    , m_app(&app)
{ }

void NewSearchCommand::execute()
{
    execute(QString());
}

void NewSearchCommand::execute(const QString &parameter)
{
    const QString name = parameter.isEmpty()
        ? QCoreApplication::translate("SearchCommand", "New Workspace", "New workspace name")
        : parameter;
    const WorkspacePointer workspace = Workspace::create(name);
    workspace->setLastOpen(AbsoluteTime::now());
    if (m_store)
        m_store->add(workspace);
    if (m_app)
        openEditor(*m_app, workspace);
}
