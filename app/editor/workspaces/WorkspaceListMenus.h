#pragma once

#include "app/model/Workspace.h"
#include "framework/foundation/PopoverMenuItem.h"

#include <QList>

#include <functional>

class QMenu;
class QWidget;
class WorkspaceListController;

// The workspace list's menus, built each time they open. Items act on the workspace they were
// built for, by identifier, and only while the list exists.
namespace WorkspaceListMenus {

// The context menu of a workspace's row (owned by `parent`); "Choose Icon…" only when an icon
// chooser is there.
QMenu *makeContextMenu(
    WorkspaceListController &list, const WorkspacePointer &workspace, bool canChooseIcon, QWidget *parent);
// The rows of the list-mode chooser: the three modes with their key hints.
QList<PopoverMenuItemPointer> listModeMenuItems(WorkspaceListController &list);
// The rows of the add-workspace menu: a new workspace and, in the workspaces mode when there
// are templates, a header and one row per template. Each row's action ends with `close`.
QList<PopoverMenuItemPointer> addWorkspaceMenuItems(WorkspaceListController &list, std::function<void()> close);

} // namespace WorkspaceListMenus
