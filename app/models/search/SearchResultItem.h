#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"

#include <memory>

// One row of the search results: a workspace, or a resource with the workspace it was found
// in. Rows hold their objects strongly while they are shown; the object's identity is what a
// remembered selection finds again.
class SearchResultItem
{
public:
    enum class Kind { workspace, resource };

    static SearchResultItem workspaceRow(WorkspacePointer workspace);
    static SearchResultItem resourceRow(ActionPointer resource, WorkspacePointer workspace);

    Kind kind() const { return m_kind; }
    bool isWorkspace() const { return m_kind == Kind::workspace; }
    bool isResource() const { return m_kind == Kind::resource; }

    // The workspace of a workspace row; the workspace a resource row's resource was found in.
    const WorkspacePointer &workspace() const { return m_workspace; }
    // The resource of a resource row; none otherwise.
    const ActionPointer &resource() const { return m_resource; }
    // The row's object: the workspace or the resource.
    QObject *object() const;
    QString name() const;
    QString identifier() const;

private:
    Kind m_kind = Kind::workspace;
    WorkspacePointer m_workspace;
    ActionPointer m_resource;
};
