#include "app/search/commands/EditSearchCommand.h"

#include "app/core/App.h"
#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

EditSearchCommand::EditSearchCommand(WorkspaceStore &store, App &app)
    : BuiltInSearchCommand(QStringLiteral("edit"),
        QCoreApplication::translate("SearchCommand", "Opens workspace editor", "description of edit command"),
        QStringLiteral("edit"))
    , m_store(&store)
    , m_app(&app)
{ }

QStringList EditSearchCommand::availableConstants() const
{
    return m_store ? names(m_store->activeWorkspaces()) : QStringList();
}

void EditSearchCommand::execute()
{
    if (m_app)
        openEditor(*m_app, nullptr);
}

void EditSearchCommand::execute(const QString &parameter)
{
    if (!m_app)
        return;
    const WorkspacePointer workspace = m_store ? firstNamed(m_store->activeWorkspaces(), parameter) : nullptr;
    openEditor(*m_app, workspace);
}
