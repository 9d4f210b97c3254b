#include "app/search/window/SearchPageController.h"

#include "app/model/AbsoluteTime.h"
#include "app/model/WorkspaceStore.h"

SearchPageController::SearchPageController(WorkspaceStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{ }

WorkspacePointer SearchPageController::selectedWorkspace() const
{
    WorkspacePointer workspace = m_selectedWorkspace.lock();
    // Others may keep a deleted workspace alive a while (an undo, a running start).
    if (workspace && m_store && m_store->workspace(workspace->id()) != workspace)
        return nullptr;
    return workspace;
}

void SearchPageController::setSelectedWorkspace(const WorkspacePointer &workspace)
{
    m_selectedWorkspace = workspace;
}

void SearchPageController::setSelectedIndex(int index)
{
    if (index != resultsPage && index != workspacePage && !(index == browserPage && m_hasBrowserPage))
        return;
    // A workspace shown from the workspace page (another one) keeps where Back leads.
    if (index == workspacePage && m_selectedIndex != workspacePage)
        m_workspaceBackIndex = m_selectedIndex;
    m_selectedIndex = index;
    if (index == resultsPage) {
        Q_EMIT resultsPageShown();
        return;
    }
    if (index == browserPage) {
        Q_EMIT browserPageShown();
        return;
    }
    const WorkspacePointer workspace = selectedWorkspace();
    Q_EMIT workspacePageShown(workspace);
    // The workspace counts as opened once its page is there (the store saves the change).
    if (workspace)
        workspace->setLastOpen(AbsoluteTime::now());
}

void SearchPageController::showWorkspace(const WorkspacePointer &workspace)
{
    setSelectedWorkspace(workspace);
    setSelectedIndex(workspacePage);
}

void SearchPageController::navigateBack()
{
    setSelectedIndex(m_selectedIndex == workspacePage && m_hasBrowserPage ? m_workspaceBackIndex : int(resultsPage));
}
