/*
 * Creates the editor window on demand and passes the application's requests on to its columns.
 * Commands that need a window reach it through window(), which builds it; the queries, hide() and
 * reloadElementEditor() look at m_window or splitView() and do nothing, or answer null or false,
 * while there is none. attach() has to come before the first command that builds the window,
 * because the application object is picked once, at that moment.
 */
#include "app/editor/window/EditorWindowOwner.h"

#include "app/core/App.h"
#include "app/editor/window/EditorSelection.h"
#include "app/editor/window/EditorSplitView.h"
#include "app/editor/window/EditorWindow.h"

EditorWindowOwner::EditorWindowOwner(EditorColumnFactories factories)
    : m_factories(std::move(factories))
{ }

EditorWindowOwner::~EditorWindowOwner()
{
    // If something else destroyed the window earlier, the QPointer is already null and this delete
    // does nothing.
    delete m_window;
}

void EditorWindowOwner::attach(App &app)
{
    m_app = &app;
}

EditorWindow &EditorWindowOwner::window()
{
    if (!m_window) {
        // An attached App that has since been destroyed reads as null here, so App::shared() takes
        // its place. A later attach() does not touch a window that already exists.
        App &app = m_app ? *m_app : App::shared();
        m_window = new EditorWindow(app, m_factories);
    }
    return *m_window;
}

EditorWindow *EditorWindowOwner::existingWindow() const
{
    return m_window;
}

EditorSplitView *EditorWindowOwner::splitView() const
{
    return m_window ? &m_window->splitView() : nullptr;
}

bool EditorWindowOwner::isVisible() const
{
    return m_window && m_window->isVisible();
}

void EditorWindowOwner::hide()
{
    if (m_window)
        m_window->hide();
}

void EditorWindowOwner::show()
{
    EditorWindow &shown = window();
    shown.show();
    shown.raise();
    shown.activateWindow();
}

QAbstractItemView *EditorWindowOwner::workspaceTableView() const
{
    const EditorSplitView *split = splitView();
    return split && split->workspaceListColumn() ? split->workspaceListColumn()->tableView() : nullptr;
}

QAbstractItemView *EditorWindowOwner::resourceTableView() const
{
    const EditorSplitView *split = splitView();
    return split && split->resourceListColumn() ? split->resourceListColumn()->tableView() : nullptr;
}

bool EditorWindowOwner::selectWorkspace(const WorkspacePointer &workspace)
{
    // A null workspace is refused before window() is called, so such a request does not build a
    // window.
    if (!workspace)
        return false;
    WorkspaceColumn *column = window().splitView().workspaceListColumn();
    return column && column->selectWorkspace(workspace);
}

bool EditorWindowOwner::selectElement(const WorkspaceElementPointer &element)
{
    if (!element)
        return false;
    EditorSplitView &split = window().splitView();
    // The element's workspace is selected first (the application object does so); an element
    // of another workspace is revealed through its own.
    const WorkspacePointer shown = split.selection().workspace();
    // For an element of the shown workspace the resource column's answer is final, even when it is
    // false. split.select() is used when no workspace is shown, the element is elsewhere or there
    // is no resource column.
    if (shown && shown->elements().contains(element) && split.resourceListColumn())
        return split.resourceListColumn()->selectElement(element);
    return split.select(element);
}

void EditorWindowOwner::reloadElementEditor()
{
    if (EditorSplitView *split = splitView(); split && split->elementEditorColumn())
        split->elementEditorColumn()->reload();
}

void EditorWindowOwner::showWorkspacesListMode()
{
    if (WorkspaceColumn *column = window().splitView().workspaceListColumn())
        column->showWorkspacesListMode();
}
