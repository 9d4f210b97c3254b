#pragma once

#include "app/model/Workspace.h"
#include "app/model/WorkspaceElement.h"

#include <QWidget>

#include <functional>

class App;
class EditorSelection;
class QAbstractItemView;
class WorkspaceStore;

// How the editor's columns reach the split view that holds them: moving the keyboard focus
// between the two lists. The split view implements it.
class EditorNavigation
{
public:
    virtual ~EditorNavigation() = default;
    // The resource list takes the focus and, when it has rows, selects its first row alone.
    virtual void moveFocusToResourceList() = 0;
    // The workspace list takes the focus at once; with blockKeys, the keys that reach it
    // during the next moments (EditorSplitView::keyBlockInterval) are dropped, so that a key
    // held down in the resource list does not go on acting in the workspace list.
    virtual void moveFocusToWorkspaceList(bool blockKeys) = 0;
};

// What a column is made with. The references outlive the column: the split view that holds
// the column owns the selection and is the navigation.
struct EditorContext
{
    App &app;
    WorkspaceStore &store;
    EditorSelection &selection;
    EditorNavigation &navigation;
};

// The editor's left column: the list of workspaces. Its selection writes
// EditorSelection::setWorkspace.
class WorkspaceColumn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // The list's view; the application object focuses it.
    virtual QAbstractItemView *tableView() const = 0;
    // Selects the workspace's row alone (and so the selection's workspace); false when the
    // list does not show the workspace.
    virtual bool selectWorkspace(const WorkspacePointer &workspace) = 0;
    // Shows the active workspaces (neither archived nor templates).
    virtual void showWorkspacesListMode() { }
    // A new workspace, or template, named "New Workspace", added and selected.
    virtual void addWorkspace(bool isTemplate) { Q_UNUSED(isTemplate); }
    // Opens the add-workspace menu, or closes it while it is shown.
    virtual void toggleAddWorkspaceMenu() { }
};

// The middle column: the selected workspace's elements. It follows
// EditorSelection::workspaceChanged and writes EditorSelection::setElement.
class ResourceColumn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual QAbstractItemView *tableView() const = 0;
    // Selects the element's row alone (the selection's workspace already holds it); false when
    // the list does not show the element.
    virtual bool selectElement(const WorkspaceElementPointer &element) = 0;
    // Adds the resource that the clipboard offers at the index (0 the first).
    virtual void pasteProposedResource(int index) { Q_UNUSED(index); }
};

// The right column: the editor of the selected element. It follows
// EditorSelection::elementChanged; the split view shows it only while an element is selected.
class ElementEditorColumn : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Shows the current element's pane again (a volume came or went).
    virtual void reload() { }
};

// Makers of the three columns; each column is made once, as a child of the given parent.
struct EditorColumnFactories
{
    std::function<WorkspaceColumn *(const EditorContext &, QWidget *parent)> workspaces;
    std::function<ResourceColumn *(const EditorContext &, QWidget *parent)> resources;
    std::function<ElementEditorColumn *(const EditorContext &, QWidget *parent)> elementEditor;

    // The program's columns (EditorColumnFactories.cpp: one line per column).
    static EditorColumnFactories defaults();
    // The least columns (SimpleColumns.h).
    static EditorColumnFactories simple();
};
