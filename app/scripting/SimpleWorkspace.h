#pragma once

#include "app/model/Workspace.h"
#include "app/scripting/SimpleResource.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// The scripting view of one workspace: reads and writes the model workspace at the moment of
// each call (held weakly), so that every change reaches the store through the workspace's own
// notices and is saved like an edit in the editor. A view made by create() owns its new
// workspace until the store takes it (IntentDataSources adds it).
//
// Writes check their value first and leave the workspace as it was when they refuse it. A view
// whose workspace is gone reads empty texts and false, and answers notFound to every write.
//
// A value type; main thread only, like the model.
class SimpleWorkspace
{
public:
    explicit SimpleWorkspace(const WorkspacePointer &workspace);
    // A new workspace with a fresh identifier, the name, an empty note, no resources and a
    // last-open date of now; no store holds it yet.
    static SimpleWorkspace create(const QString &name);

    WorkspacePointer workspace() const { return m_workspace.lock(); }
    // Made by create() (the store may hold it by now).
    bool isCreated() const { return m_createdWorkspace != nullptr; }

    QString id() const;
    QString name() const;
    Result<void> setName(const QString &name);
    QString note() const;
    Result<void> setNote(const QString &note);
    // None when the workspace has no icon name; whether the icon is a custom one is left alone.
    std::optional<QString> iconName() const;
    Result<void> setIconName(const std::optional<QString> &iconName);
    bool isTemplate() const;
    Result<void> setIsTemplate(bool isTemplate);
    bool isArchived() const;
    Result<void> setIsArchived(bool isArchived);

    // One view for every element, separators included, in the workspace's order.
    QList<SimpleResource> resources() const;
    // The workspace's elements become those of the views, in their order: a list that leaves
    // some out removes them, and a new element (made by a builder, held by no workspace) enters
    // here. An element of another workspace, one that is gone, or one listed twice is refused
    // and nothing changes.
    Result<void> setResources(const QList<SimpleResource> &resources);

private:
    Result<WorkspacePointer> writable() const;

    std::weak_ptr<Workspace> m_workspace;
    WorkspacePointer m_createdWorkspace;
};
