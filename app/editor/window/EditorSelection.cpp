/*
 * Keeps two weakly held objects, a workspace and an element of it, in step with the model. Both
 * setters compare with what is held and signal only a difference. Removals and resets in the store
 * can end in setWorkspace(nullptr); those in the selected workspace clear the element alone,
 * through two connections that move along with the selection.
 */
#include "app/editor/window/EditorSelection.h"

#include "app/model/WorkspaceStore.h"

namespace {

bool holds(const Workspace &workspace, const WorkspaceElement &element)
{
    // Compared by address: another element with equal contents does not count.
    for (const WorkspaceElementPointer &candidate : workspace.elements()) {
        if (candidate.get() == &element)
            return true;
    }
    return false;
}

} // namespace

EditorSelection::EditorSelection(WorkspaceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(&store)
{
    connect(m_store, &WorkspaceStore::workspacesRemoved, this, &EditorSelection::storeRowsRemoved);
    connect(m_store, &WorkspaceStore::workspacesReset, this, &EditorSelection::storeRowsRemoved);
}

EditorSelection::~EditorSelection() = default;

void EditorSelection::setWorkspace(const WorkspacePointer &workspace)
{
    const WorkspacePointer current = m_workspace.lock();
    if (current == workspace)
        return;
    m_workspace = workspace;
    watchWorkspace(workspace);
    const WorkspaceElementPointer element = m_element.lock();
    const bool dropsElement = element && !(workspace && holds(*workspace, *element));
    // Cleared before the first signal, so a listener to workspaceChanged does not find an element
    // of the previous workspace.
    if (dropsElement)
        m_element.reset();
    Q_EMIT workspaceChanged(workspace);
    if (dropsElement)
        Q_EMIT elementChanged(nullptr);
}

bool EditorSelection::setElement(const WorkspaceElementPointer &element)
{
    const WorkspacePointer workspace = m_workspace.lock();
    if (element && !(workspace && holds(*workspace, *element)))
        return false;
    // Selecting the same element again counts as success but sends no signal.
    if (m_element.lock() == element)
        return true;
    m_element = element;
    Q_EMIT elementChanged(element);
    return true;
}

void EditorSelection::watchWorkspace(const WorkspacePointer &workspace)
{
    // Otherwise removals in the previous workspace would go on calling elementRowsRemoved().
    disconnect(m_elementsRemoved);
    disconnect(m_elementsReset);
    if (!workspace)
        return;
    m_elementsRemoved = connect(workspace.get(), &Workspace::elementsRemoved, this, &EditorSelection::elementRowsRemoved);
    m_elementsReset = connect(workspace.get(), &Workspace::elementsReset, this, &EditorSelection::elementRowsRemoved);
}

void EditorSelection::storeRowsRemoved()
{
    // Another workspace may share the identifier: the selection is of this object only.
    const WorkspacePointer workspace = m_workspace.lock();
    if (workspace && !m_store->workspaces().contains(workspace))
        setWorkspace(nullptr);
}

void EditorSelection::elementRowsRemoved()
{
    const WorkspacePointer workspace = m_workspace.lock();
    const WorkspaceElementPointer element = m_element.lock();
    // The removed rows may be others: an element still in its workspace stays selected.
    if (!element || (workspace && holds(*workspace, *element)))
        return;
    m_element.reset();
    Q_EMIT elementChanged(nullptr);
}
