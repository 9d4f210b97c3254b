#pragma once

#include "app/editor/window/EditorColumns.h"

#include <QPointer>

class QSplitter;
class QToolButton;
class WorkspaceNotePane;

// The editor's middle column with the note: the column of the resource list above, the note
// pane of the selected workspace below, and a bar with the button that shows and hides the
// note. Escape in the note hides it and gives the focus back to the list.
class ResourceNotesSplit : public QWidget
{
    Q_OBJECT

public:
    // `resources` is the column of the list; it becomes a child of this widget, which follows
    // the column's visibility (the split view hides the column while no workspace is
    // selected).
    ResourceNotesSplit(const EditorContext &context, ResourceColumn *resources, QWidget *parent = nullptr);
    ~ResourceNotesSplit() override;

    QAbstractItemView *tableView() const { return m_resources->tableView(); }

    ResourceColumn *resourceColumn() const { return m_resources; }
    WorkspaceNotePane *notePane() const { return m_notePane; }
    QToolButton *toggleNoteButton() const { return m_toggleButton; }

    bool isNoteVisible() const;
    // Shows or hides the note; shown, the note's text view takes the focus, hidden, the list.
    void setNoteVisible(bool visible);
    void toggleNote() { setNoteVisible(!isNoteVisible()); }

private:
    QPointer<EditorSelection> m_selection;
    ResourceColumn *m_resources;
    WorkspaceNotePane *m_notePane;
    QSplitter *m_splitter;
    QToolButton *m_toggleButton;
};
