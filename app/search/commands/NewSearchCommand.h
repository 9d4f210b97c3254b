#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

class WorkspaceStore;

// ":new <name>" adds a workspace of that name (as typed; "New Workspace" when empty, names
// are not made unique) to the store and opens the editor on it.
class NewSearchCommand : public BuiltInSearchCommand,
                         public SearchCommandWithNoParameter,
                         public SearchCommandWithVariable
{
public:
    NewSearchCommand(WorkspaceStore &store, App &app);
    bool isParameterRequired() const override { return false; }
    bool canExecute(const QString &) const override { return true; }
    void execute() override;
    void execute(const QString &parameter) override;

private:
    QPointer<WorkspaceStore> m_store;
    QPointer<App> m_app;
};
