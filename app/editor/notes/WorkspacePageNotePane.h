#pragma once

#include "app/search/page/WorkspaceNoteEditor.h"

class WorkspaceNotePane;
class WorkspaceStore;

// The editor's note pane as the search window's workspace page hosts it: the same editing,
// throttled saving and check boxes as in the editor window, behind the page's interface.
class WorkspacePageNotePane : public WorkspaceNoteEditor
{
    Q_OBJECT

public:
    explicit WorkspacePageNotePane(WorkspaceStore &store, QWidget *parent = nullptr);
    ~WorkspacePageNotePane() override;

    void setWorkspace(const WorkspacePointer &workspace) override;

    WorkspaceNotePane &pane() const { return *m_pane; }

private:
    WorkspaceNotePane *m_pane;
};
