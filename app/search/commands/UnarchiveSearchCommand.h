#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

class WorkspaceStore;

// ":unarchive <name>" brings the archived workspace of that name back among the active ones;
// nothing when none has it.
class UnarchiveSearchCommand : public BuiltInSearchCommand,
                               public SearchCommandWithConstant,
                               public SearchCommandWithVariable
{
public:
    explicit UnarchiveSearchCommand(WorkspaceStore &store);
    bool isParameterRequired() const override { return true; }
    // The names of the archived workspaces, in store order.
    QStringList availableConstants() const override;
    // Whether an archived workspace has exactly this name.
    bool canExecute(const QString &parameter) const override;
    void execute(const QString &parameter) override;

private:
    QPointer<WorkspaceStore> m_store;
};
