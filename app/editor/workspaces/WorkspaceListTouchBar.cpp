/*
 * Works out which touch bar buttons suit the list's mode and selection, and runs the controller
 * operation behind a pressed one. The buttons are computed anew on each request, and itemsChanged
 * tells the listener when to ask again. A press is checked against the same computed list, so
 * showing and acting cannot disagree.
 */
#include "app/editor/workspaces/WorkspaceListTouchBar.h"

#include "app/editor/workspaces/WorkspaceListController.h"

// Items carry these identifiers and press() matches on them, so the five must stay different from
// each other.
const QString WorkspaceListTouchBar::addWorkspaceIdentifier
    = QStringLiteral("com.kivora.Quillary2.WorkspaceList.AddWorkspace");
const QString WorkspaceListTouchBar::addTemplateIdentifier
    = QStringLiteral("com.kivora.Quillary2.WorkspaceList.AddTemplate");
const QString WorkspaceListTouchBar::archiveIdentifier
    = QStringLiteral("com.kivora.Quillary2.ActionList.WorkspaceList.Archive");
const QString WorkspaceListTouchBar::makeActiveIdentifier
    = QStringLiteral("com.kivora.Quillary2.ActionList.WorkspaceList.MakeActive");
const QString WorkspaceListTouchBar::deleteWorkspaceIdentifier
    = QStringLiteral("com.kivora.Quillary2.ActionList.WorkspaceList.DeleteWorkspace");

WorkspaceListTouchBar::WorkspaceListTouchBar(WorkspaceListController &list, QObject *parent)
    : QObject(parent)
    , m_list(&list)
{
    // The mode and the selection are the two inputs of items(); a further input would need its own
    // connection here.
    connect(&list, &WorkspaceListController::modeChanged, this, &WorkspaceListTouchBar::itemsChanged);
    connect(&list, &WorkspaceListController::selectedWorkspaceChanged, this, &WorkspaceListTouchBar::itemsChanged);
}

// Add, archive and make-active buttons are left out when they do not apply, while delete stays
// listed and is disabled without a selection. The templates mode with a selection gives Add
// Template and an enabled delete; the archived mode without one gives only the disabled delete.
QList<WorkspaceListTouchBar::Item> WorkspaceListTouchBar::items() const
{
    if (!m_list)
        return {};
    const WorkspaceListMode mode = m_list->mode();
    // The controller holds the selection weakly, so this is also false once the selected workspace
    // is gone.
    const bool selected = m_list->selectedWorkspace() != nullptr;
    QList<Item> items;
    if (mode == WorkspaceListMode::workspaces)
        items.append({addWorkspaceIdentifier, tr("Add Workspace", "Touch bar add workspace button title"), {}, true});
    if (mode == WorkspaceListMode::templates)
        items.append({addTemplateIdentifier, tr("Add Template", "Touch bar add template button title"), {}, true});
    if (mode == WorkspaceListMode::workspaces && selected)
        items.append({archiveIdentifier, tr("Archive", "Touch bar archive workspace button title"), {}, true});
    if (mode == WorkspaceListMode::archived && selected)
        items.append({makeActiveIdentifier, tr("Make active", "Touch bar make active workspace button title"), {}, true});
    items.append({deleteWorkspaceIdentifier, {}, QStringLiteral("edit-delete"), selected});
    return items;
}

// A button can be pressed after the state behind it has changed. Archive pressed when the
// selection has just been cleared is no longer found in the list, and the answer is false.
bool WorkspaceListTouchBar::press(const QString &identifier)
{
    const QList<Item> shown = items();
    const auto item = std::find_if(
        shown.cbegin(), shown.cend(), [&identifier](const Item &candidate) { return candidate.identifier == identifier; });
    if (item == shown.cend() || !item->isEnabled)
        return false;
    if (identifier == addWorkspaceIdentifier)
        m_list->addNewWorkspace(false);
    else if (identifier == addTemplateIdentifier)
        m_list->addNewWorkspace(true);
    else if (identifier == archiveIdentifier)
        m_list->archiveSelectedWorkspace();
    else if (identifier == makeActiveIdentifier)
        m_list->makeActiveSelectedWorkspace();
    else if (identifier == deleteWorkspaceIdentifier)
        m_list->askToDeleteSelectedWorkspace();
    // True means the press was handed to the controller, not that anything changed: delete, for
    // one, only asks first.
    return true;
}
