/*
 * Maps a list mode to the things that depend on it: the model's filter, the titles and the Ctrl
 * shortcut, and maps a workspace back to the mode that lists it. The functions keep no state. A
 * new mode needs a case in each switch as well as a place in the header's array.
 */
#include "app/editor/workspaces/WorkspaceListMode.h"

#include <QCoreApplication>

namespace WorkspaceListModes {

// The switch has no default label, so a compiler that checks enum switches can point out a missing
// mode. The return after it serves only a value outside the enumerators.
WorkspaceListModel::Filter filter(WorkspaceListMode mode)
{
    switch (mode) {
    case WorkspaceListMode::workspaces:
        return WorkspaceListModel::Filter::active;
    case WorkspaceListMode::archived:
        return WorkspaceListModel::Filter::archived;
    case WorkspaceListMode::templates:
        return WorkspaceListModel::Filter::templates;
    }
    return WorkspaceListModel::Filter::active;
}

WorkspaceListMode modeShowing(const Workspace &workspace)
{
    // Tested first, so a template that is also marked archived belongs to the templates.
    if (workspace.isTemplate())
        return WorkspaceListMode::templates;
    return workspace.isArchived() ? WorkspaceListMode::archived : WorkspaceListMode::workspaces;
}

QString buttonTitle(WorkspaceListMode mode)
{
    switch (mode) {
    case WorkspaceListMode::workspaces:
        return QCoreApplication::translate(
            "WorkspaceListMode", "Workspaces", "list mode name for displaying workspaces");
    case WorkspaceListMode::archived:
        return QCoreApplication::translate(
            "WorkspaceListMode", "Archived", "list mode name for displaying archived workspaces");
    case WorkspaceListMode::templates:
        return QCoreApplication::translate(
            "WorkspaceListMode", "Templates", "list mode name for displaying templates");
    }
    return {};
}

// The English words equal the button's, but the different translator comments make them separate
// entries, so a language can word the two differently.
QString menuTitle(WorkspaceListMode mode)
{
    switch (mode) {
    case WorkspaceListMode::workspaces:
        return QCoreApplication::translate(
            "WorkspaceListMode", "Workspaces", "workspace list mode display option title");
    case WorkspaceListMode::archived:
        return QCoreApplication::translate("WorkspaceListMode", "Archived", "archived list mode display option title");
    case WorkspaceListMode::templates:
        return QCoreApplication::translate(
            "WorkspaceListMode", "Templates", "templates list mode display option title");
    }
    return {};
}

// Display text only: the keys themselves are matched in modeForShortcut, and the two must be
// changed together.
QString shortcutHint(WorkspaceListMode mode)
{
    switch (mode) {
    case WorkspaceListMode::workspaces:
        return QStringLiteral("Ctrl+1");
    case WorkspaceListMode::archived:
        return QStringLiteral("Ctrl+2");
    case WorkspaceListMode::templates:
        return QStringLiteral("Ctrl+3");
    }
    return {};
}

std::optional<WorkspaceListMode> modeForShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Only Ctrl is tested, so Ctrl+Alt+2 also gives the archived mode. Qt reports keypad digits
    // with the same key codes plus a keypad modifier, so they need no cases of their own.
    if (!modifiers.testFlag(Qt::ControlModifier))
        return std::nullopt;
    switch (key) {
    case Qt::Key_1:
        return WorkspaceListMode::workspaces;
    case Qt::Key_2:
        return WorkspaceListMode::archived;
    case Qt::Key_3:
        return WorkspaceListMode::templates;
    default:
        return std::nullopt;
    }
}

} // namespace WorkspaceListModes
