#pragma once

#include <QString>

class QObject;
class Action;
class Separator;
class Workspace;

// The owner of a workspace (the workspace store). Changes of the workspace, of its
// resources and of its separators arrive here, synchronously, on the thread of the change.
class WorkspaceDelegate
{
public:
    virtual ~WorkspaceDelegate() = default;
    // changed is the workspace itself, one of its resources or one of its separators; key
    // names the changed property.
    virtual void workspaceDidChange(Workspace &workspace, QObject *changed, const QString &key) = 0;
    // A change that is saved without telling anyone (the custom-icon flag).
    virtual void workspaceNeedsSave(Workspace &workspace) = 0;
};

// The owner of a resource: its workspace.
class ActionDelegate
{
public:
    virtual ~ActionDelegate() = default;
    virtual void actionDidChange(Action &action, const QString &key) = 0;
    // The stored form changed without a change to announce (see
    // ActionTypeDelegate::actionTypeStoredFormDidChange).
    virtual void actionStoredFormDidChange(Action &) { }
};

// The owner of a separator: its workspace.
class SeparatorDelegate
{
public:
    virtual ~SeparatorDelegate() = default;
    virtual void separatorDidChange(Separator &separator, const QString &key) = 0;
};
