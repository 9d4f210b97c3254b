#pragma once

#include "app/model/Action.h"
#include "app/model/Workspace.h"

#include <memory>

class SearchCommandVariationAdapter;

// One row of the search results: a workspace, a resource with the workspace it was found in,
// or a row of command results. Rows hold their objects strongly while they are shown; the object's identity is what a
// remembered selection finds again.
class SearchResultItem
{
public:
    enum class Kind { workspace, resource, command };

    static SearchResultItem workspaceRow(WorkspacePointer workspace);
    static SearchResultItem resourceRow(ActionPointer resource, WorkspacePointer workspace);
    static SearchResultItem commandRow(std::shared_ptr<SearchCommandVariationAdapter> command);

    Kind kind() const { return m_kind; }
    bool isWorkspace() const { return m_kind == Kind::workspace; }
    bool isResource() const { return m_kind == Kind::resource; }
    bool isCommand() const { return m_kind == Kind::command; }

    // The workspace of a workspace row; the workspace a resource row's resource was found in.
    const WorkspacePointer &workspace() const { return m_workspace; }
    // The resource of a resource row; none otherwise.
    const ActionPointer &resource() const { return m_resource; }
    // The command row's adapter; none otherwise.
    const std::shared_ptr<SearchCommandVariationAdapter> &command() const { return m_command; }
    // The row's object: the workspace, the resource or the command row's adapter.
    QObject *object() const;
    QString name() const;
    QString identifier() const;

private:
    Kind m_kind = Kind::workspace;
    WorkspacePointer m_workspace;
    ActionPointer m_resource;
    std::shared_ptr<SearchCommandVariationAdapter> m_command;
};
