#pragma once

#include "app/model/Workspace.h"
#include "app/model/WorkspaceElement.h"

#include <QMetaObject>
#include <QObject>

#include <memory>

class WorkspaceStore;

// What the editor shows: the workspace selected in its workspace list and the element
// selected in that workspace's resource list. The columns of the editor share one instance:
// the workspace list writes the workspace, the resource list follows it and writes the
// element, the element editor follows the element.
//
// Both are held weakly and kept consistent: a new workspace drops an element that is not
// one of its own, and a workspace that leaves the store (or an element that leaves its
// workspace) is deselected, with the change signals. Main-thread object, like the store.
class EditorSelection : public QObject
{
    Q_OBJECT

public:
    explicit EditorSelection(WorkspaceStore &store, QObject *parent = nullptr);
    ~EditorSelection() override;

    WorkspaceStore &store() const { return *m_store; }

    WorkspacePointer workspace() const { return m_workspace.lock(); }
    WorkspaceElementPointer element() const { return m_element.lock(); }
    bool isAnyWorkspaceSelected() const { return workspace() != nullptr; }
    bool isAnyElementSelected() const { return element() != nullptr; }

    // Selects the workspace (none deselects); the element is kept only when it is one of the
    // new workspace's elements.
    void setWorkspace(const WorkspacePointer &workspace);
    // Selects an element of the selected workspace (none deselects). Answers false, and
    // changes nothing, for an element of no selected workspace.
    bool setElement(const WorkspaceElementPointer &element);

Q_SIGNALS:
    // Emitted after the selection changed, once per change.
    void workspaceChanged(const WorkspacePointer &workspace);
    void elementChanged(const WorkspaceElementPointer &element);

private:
    void storeRowsRemoved();
    void elementRowsRemoved();
    void watchWorkspace(const WorkspacePointer &workspace);

    WorkspaceStore *m_store;
    std::weak_ptr<Workspace> m_workspace;
    std::weak_ptr<WorkspaceElement> m_element;
    QMetaObject::Connection m_elementsRemoved;
    QMetaObject::Connection m_elementsReset;
};
