#include "app/search/window/SearchViewController.h"

#include "app/model/AbsoluteTime.h"
#include "app/model/WorkspaceStore.h"

SearchViewController::SearchViewController(WorkspaceStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{ }

WorkspacePointer SearchViewController::selectedWorkspace() const
{
    WorkspacePointer workspace = m_selectedWorkspace.lock();
    // Others may keep a deleted workspace alive a while (an undo, a running start).
    if (workspace && m_store && m_store->workspace(workspace->id()) != workspace)
        return nullptr;
    return workspace;
}

void SearchViewController::setSelectedWorkspace(const WorkspacePointer &workspace)
{
    m_selectedWorkspace = workspace;
}

void SearchViewController::setSelectedIndex(int index)
{
    if (index != resultsPage && index != workspacePage)
        return;
    m_selectedIndex = index;
    if (index == resultsPage) {
        Q_EMIT resultsPageShown();
        return;
    }
    const WorkspacePointer workspace = selectedWorkspace();
    Q_EMIT workspacePageShown(workspace);
    // The workspace counts as opened once its page is there (the store saves the change).
    if (workspace)
        workspace->setLastOpen(AbsoluteTime::now());
}

void SearchViewController::showWorkspace(const WorkspacePointer &workspace)
{
    setSelectedWorkspace(workspace);
    setSelectedIndex(workspacePage);
}
