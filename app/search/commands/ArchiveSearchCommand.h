#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

class WorkspaceStore;

// ":archive <name>" archives the active workspace of that name; nothing when none has it.
class ArchiveSearchCommand : public BuiltInSearchCommand,
                             public SearchCommandWithConstant,
                             public SearchCommandWithVariable
{
public:
    explicit ArchiveSearchCommand(WorkspaceStore &store);
    bool isParameterRequired() const override { return true; }
    // The names of the active workspaces, in store order.
    QStringList availableConstants() const override;
    // Whether an active workspace has exactly this name.
    bool canExecute(const QString &parameter) const override;
    void execute(const QString &parameter) override;

private:
    QPointer<WorkspaceStore> m_store;
};
