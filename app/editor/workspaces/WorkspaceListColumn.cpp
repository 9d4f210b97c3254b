/*
 * Joins the workspace list's controller and view to the rest of the editor. A selection change
 * travels from the controller into the shared EditorSelection, and the view's request to leave the
 * list becomes a focus move. In the other direction, the calls made on the column are passed
 * straight to the controller or the view.
 */
#include "app/editor/workspaces/WorkspaceListColumn.h"

#include "app/editor/iconchooser/ChooseWorkspaceIconView.h"
#include "app/editor/window/EditorSelection.h"
#include "app/editor/workspaces/WorkspaceListController.h"
#include "app/editor/workspaces/WorkspaceListTableView.h"
#include "app/editor/workspaces/WorkspaceListView.h"

#include <QVBoxLayout>

WorkspaceListColumn::WorkspaceListColumn(const EditorContext &context, QWidget *parent)
    : WorkspaceColumn(parent)
    , m_selection(&context.selection)
    , m_controller(new WorkspaceListController(context.store, WorkspaceListServices {}, this))
    , m_view(new WorkspaceListView(*m_controller, this))
{
    setObjectName(QStringLiteral("workspaceListColumn"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setIconChooser(showWorkspaceIconChooser);

    connect(m_controller, &WorkspaceListController::selectedWorkspaceChanged, this,
        [this](const WorkspacePointer &workspace) {
            if (m_selection)
                m_selection->setWorkspace(workspace);
        });
    // The lambda keeps the address of the navigation object, not the context argument, which may
    // be gone when the signal fires. The navigation object has to outlive these signals.
    EditorNavigation *navigation = &context.navigation;
    connect(m_view, &WorkspaceListView::focusResourceListRequested, this,
        [navigation] { navigation->moveFocusToResourceList(); });
}

QAbstractItemView *WorkspaceListColumn::tableView() const
{
    return m_view->tableView();
}

bool WorkspaceListColumn::selectWorkspace(const WorkspacePointer &workspace)
{
    // Looks in the mode now shown and does not switch modes: a workspace that mode does not list
    // gives false.
    return m_controller->selectWorkspace(workspace);
}

void WorkspaceListColumn::showWorkspacesListMode()
{
    m_controller->showWorkspacesListMode();
}

void WorkspaceListColumn::addWorkspace(bool isTemplate)
{
    m_controller->addNewWorkspace(isTemplate);
}

void WorkspaceListColumn::toggleAddWorkspaceMenu()
{
    m_view->toggleAddWorkspaceMenu();
}
