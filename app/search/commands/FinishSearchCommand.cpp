#include "app/search/commands/FinishSearchCommand.h"

#include "app/core/WorkspaceController.h"

#include <QCoreApplication>

FinishSearchCommand::FinishSearchCommand(App &app)
    : BuiltInSearchCommand(QStringLiteral("finish"),
        QCoreApplication::translate("SearchCommand", "Finishes active workspace", "Description of finish command"),
        QStringLiteral("finish"))
    , m_app(&app)
{ }

FinishSearchCommand::~FinishSearchCommand() = default;

void FinishSearchCommand::execute()
{
    if (!m_app)
        return;
    if (auto controller = WorkspaceController::finishStartedWorkspace(*m_app))
        m_workspaceController = std::move(controller);
}
