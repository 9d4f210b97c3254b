#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

class WorkspaceStore;

// ":edit" opens the editor; ":edit <name>" opens it on the active workspace of that name
// (the editor alone when none has it).
class EditSearchCommand : public BuiltInSearchCommand,
                          public SearchCommandWithNoParameter,
                          public SearchCommandWithConstant
{
public:
    EditSearchCommand(WorkspaceStore &store, App &app);
    bool isParameterRequired() const override { return false; }
    // The names of the active workspaces, in store order.
    QStringList availableConstants() const override;
    void execute() override;
    void execute(const QString &parameter) override;

private:
    QPointer<WorkspaceStore> m_store;
    QPointer<App> m_app;
};
