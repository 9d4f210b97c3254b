#pragma once

#include "app/model/Workspace.h"

#include <QObject>
#include <QPointer>

#include <memory>

class WorkspaceStore;

// The pages of the search window, without widgets: which page is shown (0 the results,
// 1 a workspace's page, 2 the browser of all workspaces once another library installed it)
// and the workspace the workspace page shows. The pages turn only through these operations.
// Turning to the workspace page marks its workspace as opened now; going back from it returns
// to the page it was opened from (the browser or the results). Main-thread object.
class SearchPageController : public QObject
{
    Q_OBJECT

public:
    enum Page { resultsPage = 0, workspacePage = 1, browserPage = 2 };

    // The store, when given, tells which workspaces still exist.
    explicit SearchPageController(WorkspaceStore *store = nullptr, QObject *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    // Shows the page (an index of no page is ignored, the browser's too while there is
    // none); the workspace page is prepared with selectedWorkspace() each time it is turned to.
    void setSelectedIndex(int index);

    // Whether the window holds the browser page.
    bool hasBrowserPage() const { return m_hasBrowserPage; }
    void setHasBrowserPage(bool has) { m_hasBrowserPage = has; }

    // The workspace of the workspace page, held weakly: none once it is deleted (no longer
    // one of the store's).
    WorkspacePointer selectedWorkspace() const;
    void setSelectedWorkspace(const WorkspacePointer &workspace);

    // Opens the workspace's page from the page shown (the results or the browser).
    void showWorkspace(const WorkspacePointer &workspace);
    // From the workspace page back to the page it was opened from; from the browser back to
    // the results.
    void navigateBack();

Q_SIGNALS:
    // The page to show: the results, or the workspace page with its workspace (none when it
    // no longer exists).
    void resultsPageShown();
    void workspacePageShown(const WorkspacePointer &workspace);
    void browserPageShown();

private:
    QPointer<WorkspaceStore> m_store;
    int m_selectedIndex = resultsPage;
    // Where Back on the workspace page leads.
    int m_workspaceBackIndex = resultsPage;
    bool m_hasBrowserPage = false;
    std::weak_ptr<Workspace> m_selectedWorkspace;
};
