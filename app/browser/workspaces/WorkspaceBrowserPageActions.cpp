#include "app/browser/workspaces/WorkspaceBrowserPageActions.h"

#include "app/core/App.h"
#include "app/core/WorkspaceController.h"
#include "app/search/window/SearchBrowserPage.h"

WorkspaceBrowserPageActions::WorkspaceBrowserPageActions(
    App &app, SearchBrowserPageHost &host, AlertPresenter &alerts, const WorkspaceBrowserController &browser)
    : m_app(&app)
    , m_host(&host)
    , m_alerts(&alerts)
    , m_browser(&browser)
{ }

WorkspaceBrowserPageActions::~WorkspaceBrowserPageActions() = default;

void WorkspaceBrowserPageActions::openWorkspace(const WorkspacePointer &workspace, int)
{
    if (workspace)
        m_host->showWorkspace(workspace);
}

void WorkspaceBrowserPageActions::startWorkspace(const WorkspacePointer &workspace)
{
    if (!workspace || !m_app)
        return;
    const auto decision = WorkspaceController::askToFinishRunningFirst(workspace, *m_app, *m_alerts);
    switch (decision.choice) {
    case WorkspaceController::StartChoice::start:
        m_workspaceController = WorkspaceController::make(workspace, *m_app);
        m_workspaceController->start();
        // The window closes as it does after a start from the results; leaving the
        // application then does not bring it back.
        m_app->launchedFromSearchWindow = true;
        m_host->closeWindow();
        break;
    case WorkspaceController::StartChoice::startImmediately:
        // The running one stays as it is, without its finish resources; the window stays.
        m_workspaceController = WorkspaceController::make(workspace, *m_app);
        m_workspaceController->start();
        break;
    case WorkspaceController::StartChoice::finishRunning:
        // The chosen one is not started: the user starts it again once the other finished.
        m_workspaceController = WorkspaceController::make(decision.running, *m_app);
        m_workspaceController->finish();
        break;
    case WorkspaceController::StartChoice::cancel:
        break;
    }
}

void WorkspaceBrowserPageActions::editWorkspace(const WorkspacePointer &workspace)
{
    if (!m_app)
        return;
    EditorService &editor = *m_app->services().editor;
    editor.show();
    m_app->focusEditorListAsync();
    if (workspace) {
        editor.showWorkspacesListMode();
        m_app->selectWorkspaceInEditor(workspace);
    }
    m_app->hideSearchAfterOpeningEditor();
}

std::optional<int> WorkspaceBrowserPageActions::initialSelectionRow()
{
    const int row = m_browser->row(m_host->shownWorkspace());
    return row >= 0 ? std::optional(row) : std::nullopt;
}
