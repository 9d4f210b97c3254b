#pragma once

#include "app/model/Workspace.h"

#include <QObject>
#include <QPointer>

#include <memory>

class WorkspaceStore;

// The two pages of the search window, without widgets: which page is shown (0 the results,
// 1 a workspace's page) and the workspace the workspace page shows. The pages turn only
// through these operations. Turning to the workspace page marks its workspace as opened now.
// Main-thread object.
class SearchViewController : public QObject
{
    Q_OBJECT

public:
    enum Page { resultsPage = 0, workspacePage = 1 };

    // The store, when given, tells which workspaces still exist.
    explicit SearchViewController(WorkspaceStore *store = nullptr, QObject *parent = nullptr);

    int selectedIndex() const { return m_selectedIndex; }
    // Shows the page (an index outside the two is ignored); the workspace page is prepared
    // with selectedWorkspace() each time it is turned to.
    void setSelectedIndex(int index);

    // The workspace of the workspace page, held weakly: none once it is deleted (no longer
    // one of the store's).
    WorkspacePointer selectedWorkspace() const;
    void setSelectedWorkspace(const WorkspacePointer &workspace);

    // Opens the workspace's page from the results.
    void showWorkspace(const WorkspacePointer &workspace);
    // Back to the results.
    void navigateBack() { setSelectedIndex(resultsPage); }

Q_SIGNALS:
    // The page to show: the results, or the workspace page with its workspace (none when it
    // no longer exists).
    void resultsPageShown();
    void workspacePageShown(const WorkspacePointer &workspace);

private:
    QPointer<WorkspaceStore> m_store;
    int m_selectedIndex = resultsPage;
    std::weak_ptr<Workspace> m_selectedWorkspace;
};
