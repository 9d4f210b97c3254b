#include "app/search/commands/ArchiveSearchCommand.h"

#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

ArchiveSearchCommand::ArchiveSearchCommand(WorkspaceStore &store)
    : BuiltInSearchCommand(QStringLiteral("archive"),
        QCoreApplication::translate("SearchCommand", "Archives a workspace", "description of archive command"),
        QStringLiteral("archive"))
    , m_store(&store)
{ }

QStringList ArchiveSearchCommand::availableConstants() const
{
    return m_store ? names(m_store->activeWorkspaces()) : QStringList();
}

bool ArchiveSearchCommand::canExecute(const QString &parameter) const
{
    return m_store && firstNamed(m_store->activeWorkspaces(), parameter);
}

void ArchiveSearchCommand::execute(const QString &parameter)
{
    if (!m_store)
        return;
    if (const WorkspacePointer workspace = firstNamed(m_store->activeWorkspaces(), parameter)) {
        workspace->setIsArchived(true);
        workspace->setIsTemplate(false);
    }
}
