#pragma once

#include "app/models/WorkspaceListModel.h"

#include <QString>

#include <optional>

class QKeyEvent;

// The three ways the editor's workspace list shows the store: the active workspaces, the
// archived ones, or the templates.
enum class WorkspaceListMode { workspaces, archived, templates };

namespace WorkspaceListModes {

// The three modes in the order of the mode menu and of the shortcuts Ctrl+1 to Ctrl+3.
inline constexpr WorkspaceListMode all[] {
    WorkspaceListMode::workspaces, WorkspaceListMode::archived, WorkspaceListMode::templates};

// The rows a mode lists.
WorkspaceListModel::Filter filter(WorkspaceListMode mode);
// The mode that lists a workspace (a template, an archived workspace, or an active one).
WorkspaceListMode modeShowing(const Workspace &workspace);

// The mode button's title, the mode menu item's title and its shortcut hint.
QString buttonTitle(WorkspaceListMode mode);
QString menuTitle(WorkspaceListMode mode);
QString shortcutHint(WorkspaceListMode mode);

// Ctrl with 1, 2 or 3 (main keyboard or keypad) chooses a mode; other modifiers may be held
// as well. Anything else chooses none.
std::optional<WorkspaceListMode> modeForShortcut(int key, Qt::KeyboardModifiers modifiers);

} // namespace WorkspaceListModes
