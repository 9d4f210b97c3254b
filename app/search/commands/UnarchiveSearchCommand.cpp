/*
 * Looks up an archived workspace by name and clears its flags. The offered names, the check and
 * the run all read the store's archived list afresh, so a name offered earlier may no longer match
 * when the command runs.
 */
#include "app/search/commands/UnarchiveSearchCommand.h"

#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

UnarchiveSearchCommand::UnarchiveSearchCommand(WorkspaceStore &store)
    : BuiltInSearchCommand(QStringLiteral("unarchive"),
        QCoreApplication::translate("SearchCommand", "Unarchives a workspace", "description of unarchive command"),
        QStringLiteral("unarchive"))
    , m_store(&store)
{ }

QStringList UnarchiveSearchCommand::availableConstants() const
{
    return m_store ? names(m_store->archivedWorkspaces()) : QStringList();
}

bool UnarchiveSearchCommand::canExecute(const QString &parameter) const
{
    return m_store && firstNamed(m_store->archivedWorkspaces(), parameter);
}

void UnarchiveSearchCommand::execute(const QString &parameter)
{
    if (!m_store)
        return;
    if (const WorkspacePointer workspace = firstNamed(m_store->archivedWorkspaces(), parameter)) {
        workspace->setIsArchived(false);
        // The template flag goes as well, whatever it was before archiving.
        workspace->setIsTemplate(false);
    }
}
