#pragma once

#include "app/browser/workspaces/WorkspaceBrowserController.h"

#include <QObject>
#include <QPointer>

#include <memory>

class AlertPresenter;
class App;
class SearchBrowserPageHost;
class WorkspaceController;

// What the browser does with a chosen workspace inside the search window: opening shows the
// workspace's page there (Back returns to the browser); starting goes through the
// application's workspace controller, asking first to finish another running workspace, and
// closes the window after a plain start, as the results do; editing brings the editor forward
// on the workspace (without one, only the editor). The row selected when the browser is shown
// is the workspace the search window showed last.
class WorkspaceBrowserPageActions : public WorkspaceBrowserActions
{
public:
    WorkspaceBrowserPageActions(
        App &app, SearchBrowserPageHost &host, AlertPresenter &alerts, const WorkspaceBrowserController &browser);
    ~WorkspaceBrowserPageActions() override;

    void openWorkspace(const WorkspacePointer &workspace, int row) override;
    void startWorkspace(const WorkspacePointer &workspace) override;
    void editWorkspace(const WorkspacePointer &workspace) override;
    std::optional<int> initialSelectionRow() override;

    // The controller of the last start or finish, kept while it runs.
    const std::shared_ptr<WorkspaceController> &workspaceController() const { return m_workspaceController; }

private:
    QPointer<App> m_app;
    SearchBrowserPageHost *m_host;
    AlertPresenter *m_alerts;
    const WorkspaceBrowserController *m_browser;
    std::shared_ptr<WorkspaceController> m_workspaceController;
    // The receiver of answers to the questions asked here: they are dropped once these
    // actions went.
    QObject m_answers;
};
