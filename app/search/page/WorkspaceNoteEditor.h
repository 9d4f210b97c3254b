#pragma once

#include "app/model/Workspace.h"

#include <QWidget>

#include <functional>

class WorkspaceStore;

// The pane that edits a workspace's note, as the workspace page hosts it beside its resources.
// The search library knows only this interface; the editor library makes the pane and
// installs its maker through installWorkspaceNotePane (SearchServices.h), so the dependency
// stays one-way. Without one the page shows the note read-only.
class WorkspaceNoteEditor : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~WorkspaceNoteEditor() override;

    // Edits the workspace's note from now on; none: nothing to edit.
    virtual void setWorkspace(const WorkspacePointer &workspace) = 0;

Q_SIGNALS:
    // The user asked to hide the note (Escape in it).
    void hideRequested();
};

// Makes a note pane over the store; the page that asked owns it.
using WorkspaceNoteEditorFactory = std::function<WorkspaceNoteEditor *(WorkspaceStore &store)>;
