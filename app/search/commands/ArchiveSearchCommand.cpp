#include "app/search/commands/ArchiveSearchCommand.h"

#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

namespace {

QString commandName(ArchiveSearchCommand::Direction direction)
{
    return direction == ArchiveSearchCommand::Direction::archive ? QStringLiteral("archive")
                                                                 : QStringLiteral("unarchive");
}

QString commandDescription(ArchiveSearchCommand::Direction direction)
{
    return direction == ArchiveSearchCommand::Direction::archive
        ? QCoreApplication::translate("SearchCommand", "Archives a workspace", "description of archive command")
        : QCoreApplication::translate("SearchCommand", "Unarchives a workspace", "description of unarchive command");
}

} // namespace

ArchiveSearchCommand::ArchiveSearchCommand(WorkspaceStore &store, Direction direction)
    : BuiltInSearchCommand(commandName(direction), commandDescription(direction), commandName(direction))
    , m_store(&store)
    , m_direction(direction)
{ }

QList<WorkspacePointer> ArchiveSearchCommand::candidates() const
{
    if (!m_store)
        return {};
    return m_direction == Direction::archive ? m_store->activeWorkspaces() : m_store->archivedWorkspaces();
}

QStringList ArchiveSearchCommand::availableConstants() const
{
    return names(candidates());
}

bool ArchiveSearchCommand::canExecute(const QString &parameter) const
{
    return firstNamed(candidates(), parameter) != nullptr;
}

void ArchiveSearchCommand::execute(const QString &parameter)
{
    if (const WorkspacePointer workspace = firstNamed(candidates(), parameter)) {
        workspace->setIsArchived(m_direction == Direction::archive);
        workspace->setIsTemplate(false);
    }
}
