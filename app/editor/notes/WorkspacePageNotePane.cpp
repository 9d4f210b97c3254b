/*
 * Hosts one WorkspaceNotePane, filling the whole widget, behind the WorkspaceNoteEditor interface:
 * the workspace is passed down to it, and its hide request comes back up as the editor's own
 * signal.
 */
#include "app/editor/notes/WorkspacePageNotePane.h"

#include "app/editor/notes/NoteTextView.h"
#include "app/editor/notes/WorkspaceNotePane.h"

#include <QVBoxLayout>

WorkspacePageNotePane::WorkspacePageNotePane(WorkspaceStore &store, QWidget *parent)
    : WorkspaceNoteEditor(parent)
    , m_pane(new WorkspaceNotePane(store, this))
{
    setObjectName(QStringLiteral("workspaceNotePane"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout's parent owns the pane, so the destructor has nothing to delete.
    layout->addWidget(m_pane);
    // The page gives the note the focus when it opens: the text takes it.
    setFocusProxy(m_pane->textView());
    connect(m_pane, &WorkspaceNotePane::hideRequested, this, &WorkspaceNoteEditor::hideRequested);
}

WorkspacePageNotePane::~WorkspacePageNotePane() = default;

void WorkspacePageNotePane::setWorkspace(const WorkspacePointer &workspace)
{
    m_pane->setWorkspace(workspace);
}
