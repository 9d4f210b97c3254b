#include "app/search/commands/StartSearchCommand.h"

#include "app/core/WorkspaceController.h"
#include "app/model/WorkspaceStore.h"

#include <QCoreApplication>

StartSearchCommand::StartSearchCommand(WorkspaceStore &store, App &app)
    : BuiltInSearchCommand(QStringLiteral("start"),
        QCoreApplication::translate("SearchCommand", "Starts a workspace", "description of start command"),
        QStringLiteral("start"))
    , m_store(&store)
    , m_app(&app)
{ }

StartSearchCommand::~StartSearchCommand() = default;

QStringList StartSearchCommand::availableConstants() const
{
    return m_store ? names(m_store->activeWorkspaces()) : QStringList();
}

void StartSearchCommand::execute(const QString &parameter)
{
    if (!m_store || !m_app)
        return;
    const WorkspacePointer workspace = firstNamed(m_store->activeWorkspaces(), parameter);
    if (!workspace)
        return;
    // Kept by this call too: the start may show alerts, during which another run of the
    // command may replace the kept controller.
    const auto controller = WorkspaceController::make(workspace, *m_app);
    m_workspaceController = controller;
    controller->start();
}
