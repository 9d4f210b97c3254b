#pragma once

#include "app/model/Workspace.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

#include <memory>
#include <optional>

class NoteFormatCommands;
class NoteTextController;
class NoteTextView;
class QMenu;
class QTimer;
class QToolButton;
class WorkspaceStore;

// The pane that edits a workspace's note. The text view shows the note of the workspace the
// pane holds and follows changes of it made elsewhere. Typing goes into the workspace's note
// at most once per commit interval, never per keystroke (handing a long note over copies all
// of it), and at once when the pane shows another workspace, goes away or the program writes
// what is pending (PendingEdits); the store saves it through its throttled save. A pane
// without a workspace keeps what is typed in text() and writes nothing.
class WorkspaceNotePane : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceNotePane(WorkspaceStore &store, QWidget *parent = nullptr);
    ~WorkspaceNotePane() override;

    WorkspacePointer workspace() const { return m_workspace.lock(); }
    // Shows the workspace's note (none: an empty, read-only view).
    void setWorkspace(const WorkspacePointer &workspace);

    // The note as the pane has it, typing not yet handed over included.
    std::optional<QString> text() const;
    // Stores the text and, when there is one and a workspace, makes it the workspace's note.
    void setText(const std::optional<QString> &text);
    // Hands what was typed and not yet handed over to the workspace now.
    void commitText();
    bool hasUncommittedText() const { return m_commitPending; }
    // How long typing may wait before it reaches the workspace (tests shorten it).
    std::chrono::milliseconds commitInterval() const;
    void setCommitInterval(std::chrono::milliseconds interval);

    NoteTextView *textView() const { return m_textView; }
    NoteTextController *textController() const { return m_textController; }
    NoteFormatCommands *formatCommands() const { return m_formatCommands; }
    QMenu *formatMenu() const { return m_formatMenu; }

Q_SIGNALS:
    // Escape in the text view: the owner hides the pane.
    void hideRequested();

private:
    // Where the reader left the shown note (caret and scroll), kept for the session; another
    // pane showing the note again opens it there.
    void rememberPlace();
    void showNote(const WorkspacePointer &workspace);
    void storeWorkspaceChanged(int index, const QString &key);
    void viewTextChanged();

    QPointer<WorkspaceStore> m_store;
    std::weak_ptr<Workspace> m_workspace;
    std::optional<QString> m_text;
    NoteTextView *m_textView;
    NoteTextController *m_textController;
    NoteFormatCommands *m_formatCommands;
    QMenu *m_formatMenu;
    QToolButton *m_formatButton;
    QTimer *m_commitTimer;
    bool m_commitPending = false;
    bool m_committing = false;
    // A remembered scroll position that waits for the text to be laid out far enough.
    std::optional<int> m_pendingScroll;
};
