#include "app/search/window/SearchViewController.h"

#include "app/model/AbsoluteTime.h"

SearchViewController::SearchViewController(QObject *parent)
    : QObject(parent)
{ }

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
