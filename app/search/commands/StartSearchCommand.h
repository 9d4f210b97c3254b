#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

#include <memory>

class WorkspaceController;
class WorkspaceStore;

// ":start <name>" starts the active workspace of that name (nothing when none has it). It
// asks nothing about a workspace already running: that is the workspace controller's part.
class StartSearchCommand : public BuiltInSearchCommand, public SearchCommandWithConstant
{
public:
    StartSearchCommand(WorkspaceStore &store, App &app);
    ~StartSearchCommand() override;
    bool isParameterRequired() const override { return true; }
    // The names of the active workspaces, in store order.
    QStringList availableConstants() const override;
    void execute(const QString &parameter) override;

    // The controller of the last start, kept until the next one; none before the first.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

private:
    QPointer<WorkspaceStore> m_store;
    QPointer<App> m_app;
    std::shared_ptr<WorkspaceController> m_workspaceController;
};
