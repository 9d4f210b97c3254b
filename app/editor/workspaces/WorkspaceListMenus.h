#pragma once

#include "app/model/Workspace.h"

class QMenu;
class QWidget;
class WorkspaceListController;

// The workspace list's menus, built when they open and owned by `parent`. Items act on the
// workspace they were built for, by identifier. The mode chooser and the add-workspace menu
// are plain menus here.
namespace WorkspaceListMenus {

// The context menu of a workspace's row; "Choose Icon…" only when an icon chooser is there.
QMenu *makeContextMenu(
    WorkspaceListController &list, const WorkspacePointer &workspace, bool canChooseIcon, QWidget *parent);
// The three modes, the current one checked, with their shortcuts.
QMenu *makeListModeMenu(WorkspaceListController &list, QWidget *parent);
// A new workspace (or template) and, in the workspaces mode, one entry per template.
QMenu *makeAddWorkspaceMenu(WorkspaceListController &list, QWidget *parent);

} // namespace WorkspaceListMenus
