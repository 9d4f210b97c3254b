#pragma once

#include "app/editor/window/EditorColumns.h"

#include <QPointer>

class EditorSelection;
class WorkspaceListController;
class WorkspaceListView;

// The workspace list as the editor's left column: its selection is the editor's selected
// workspace (EditorSelection::setWorkspace), Right Arrow on a workspace with elements moves
// to the resource list, and the window's requests (reveal, the workspaces mode, Ctrl+N,
// Ctrl+Alt+N) reach the list.
class WorkspaceListColumn : public WorkspaceColumn
{
    Q_OBJECT

public:
    WorkspaceListColumn(const EditorContext &context, QWidget *parent);

    WorkspaceListController *controller() const { return m_controller; }
    WorkspaceListView *view() const { return m_view; }

    QAbstractItemView *tableView() const override;
    bool selectWorkspace(const WorkspacePointer &workspace) override;
    void showWorkspacesListMode() override;
    void addWorkspace(bool isTemplate) override;
    void toggleAddWorkspaceMenu() override;

private:
    QPointer<EditorSelection> m_selection;
    WorkspaceListController *m_controller = nullptr;
    WorkspaceListView *m_view = nullptr;
};
