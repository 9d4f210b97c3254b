#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

#include <memory>

class WorkspaceController;

// ":finish" finishes the running workspace: its finish resources are run by hand, and the
// running workspace is cleared and QYDidFinishWorkspace posted before any of them opens.
// Nothing when no workspace runs or the running one has no finish resource to run.
class FinishSearchCommand : public BuiltInSearchCommand, public SearchCommandWithNoParameter
{
public:
    explicit FinishSearchCommand(App &app);
    ~FinishSearchCommand() override;
    void execute() override;

    // The controller of the last finish, kept until the next one; none before the first.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

private:
    QPointer<App> m_app;
    std::shared_ptr<WorkspaceController> m_workspaceController;
};
