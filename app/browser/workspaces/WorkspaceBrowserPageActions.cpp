/*
 * Turns the choices made in the browser into calls on the search window's host, the application
 * and the workspace controller. Opening needs only the host, while starting and editing also need
 * the application, which is held weakly, and do nothing once it is gone.
 */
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
    // A plain start closes the window as a start from the results does; leaving the
    // application then does not bring it back. After "Finish immediately" the window stays.
    WorkspaceController::StartSteps steps;
    // Storing the controller here lets it outlive this call; a later start replaces it.
    steps.keep = [this](const std::shared_ptr<WorkspaceController> &made) { m_workspaceController = made; };
    steps.afterPlainStart = [this] {
        // Checked again, as the application may have gone since the start was asked for.
        if (m_app)
            m_app->launchedFromSearchWindow = true;
        m_host->closeWindow();
    };
    WorkspaceController::startAskingToFinishRunningFirst(workspace, *m_app, *m_alerts, &m_answers, std::move(steps));
}

void WorkspaceBrowserPageActions::editWorkspace(const WorkspacePointer &workspace)
{
    if (!m_app)
        return;
    m_app->showWorkspaceInEditor(workspace);
    m_app->hideSearchAfterOpeningEditor();
}

std::optional<int> WorkspaceBrowserPageActions::initialSelectionRow()
{
    // Row 0 is a valid answer; only a negative row, for a workspace without one, means no
    // selection.
    const int row = m_browser->row(m_host->shownWorkspace());
    return row >= 0 ? std::optional(row) : std::nullopt;
}
