#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

class WorkspaceStore;

// ":archive <name>" archives the active workspace of that name; ":unarchive <name>" brings the
// archived workspace of that name back among the active ones. Nothing when none has the name.
class ArchiveSearchCommand : public BuiltInSearchCommand,
                             public SearchCommandWithConstant,
                             public SearchCommandWithVariable
{
public:
    enum class Direction { archive, unarchive };

    ArchiveSearchCommand(WorkspaceStore &store, Direction direction);
    bool isParameterRequired() const override { return true; }
    // The names of the workspaces the command can move (active ones to archive, archived ones to
    // unarchive), in store order.
    QStringList availableConstants() const override;
    // Whether such a workspace has exactly this name.
    bool canExecute(const QString &parameter) const override;
    void execute(const QString &parameter) override;

private:
    QList<WorkspacePointer> candidates() const;

    QPointer<WorkspaceStore> m_store;
    Direction m_direction;
};
