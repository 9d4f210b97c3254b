#pragma once

#include "app/editor/window/EditorColumns.h"

#include <QPointer>

class AddWorkspaceElementMenuController;
class EditorSelection;
class ResourceListAddPopover;
class ResourceListController;
class ResourceListView;

// The editor's middle column: the resource list (ResourceListController, ResourceListView) of
// the workspace the editor's selection holds. The list follows the selection's workspace, and
// its selected row becomes the selection's element, which the element editor shows. Left, and
// the keyboard deletion of the last row, hand the focus to the workspace list (the latter with
// the key block, so that a held Delete stops there). The add button opens the add menu
// (ResourceListAddPopover), whose new elements go to the list's controller; the menu closes
// when an element was added, before a plug-in's command runs, and when the user pastes.
class ResourceListColumn : public ResourceColumn
{
    Q_OBJECT

public:
    ResourceListColumn(const EditorContext &context, QWidget *parent = nullptr);
    ~ResourceListColumn() override;

    QAbstractItemView *tableView() const override;
    bool selectElement(const WorkspaceElementPointer &element) override;
    // Appends the clipboard's index-th proposed resource, its name edited.
    void pasteProposedResource(int index) override;

    ResourceListController &controller() const { return *m_controller; }
    ResourceListView &view() const { return *m_view; }
    AddWorkspaceElementMenuController &addMenu() const { return *m_addMenu; }
    ResourceListAddPopover &addPopover() const { return *m_addPopover; }

private:
    QPointer<EditorSelection> m_selection;
    ResourceListController *m_controller;
    ResourceListView *m_view;
    AddWorkspaceElementMenuController *m_addMenu;
    ResourceListAddPopover *m_addPopover;
};
