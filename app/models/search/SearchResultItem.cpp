/*
 * Builds search rows through three factories and answers for their object, name and identifier by
 * switching on the kind. A factory sets the kind together with the pointers that belong to it, so
 * the accessors read only the pointer their kind names and leave the others alone. A default-made
 * item counts as a workspace row without a workspace, and answers with null or empty text.
 */
#include "app/models/search/SearchResultItem.h"

#include "app/models/search/SearchCommandVariationAdapter.h"

SearchResultItem SearchResultItem::workspaceRow(WorkspacePointer workspace)
{
    SearchResultItem item;
    item.m_kind = Kind::workspace;
    item.m_workspace = std::move(workspace);
    return item;
}

SearchResultItem SearchResultItem::resourceRow(ActionPointer resource, WorkspacePointer workspace)
{
    SearchResultItem item;
    item.m_kind = Kind::resource;
    item.m_resource = std::move(resource);
    item.m_workspace = std::move(workspace);
    return item;
}

SearchResultItem SearchResultItem::commandRow(std::shared_ptr<SearchCommandVariationAdapter> command)
{
    SearchResultItem item;
    item.m_kind = Kind::command;
    item.m_command = std::move(command);
    return item;
}

QObject *SearchResultItem::object() const
{
    switch (m_kind) {
    case Kind::workspace:
        return m_workspace.get();
    case Kind::resource:
        return m_resource.get();
    case Kind::command:
        return m_command.get();
    }
    return nullptr;
}

QString SearchResultItem::name() const
{
    switch (m_kind) {
    case Kind::workspace:
        return m_workspace ? m_workspace->name() : QString();
    case Kind::resource:
        return m_resource ? m_resource->name() : QString();
    case Kind::command:
        return m_command ? m_command->name() : QString();
    }
    return {};
}

// Ids serve workspaces and resources, while a command row has only its variation's text, so
// compare identifiers together with the kind.
QString SearchResultItem::identifier() const
{
    switch (m_kind) {
    case Kind::workspace:
        return m_workspace ? m_workspace->id() : QString();
    case Kind::resource:
        return m_resource ? m_resource->id() : QString();
    case Kind::command:
        // The variation's own text (keyword and parameter) tells command rows apart.
        return m_command ? m_command->variation().name() : QString();
    }
    return {};
}
