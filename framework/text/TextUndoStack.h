#pragma once

#include <QList>
#include <QString>

#include <optional>

// One change of a text: at `position`, `removed` was replaced by `inserted`.
struct TextEdit
{
    qsizetype position = 0;
    QString removed;
    QString inserted;
    bool operator==(const TextEdit &) const = default;
};

// The text view's history of text changes. It holds changes of the text only, so that
// formatting never becomes a step of its own: undoing a step restores the text exactly.
// Characters typed one after another (no line break, each right after the last) make one step.
class TextUndoStack
{
public:
    // A new step (or the typed character joins the last one); the steps that were undone are
    // dropped.
    void record(const TextEdit &edit);
    // The step to revert, or none.
    std::optional<TextEdit> undo();
    // The step to apply again, or none.
    std::optional<TextEdit> redo();
    bool canUndo() const { return m_applied > 0; }
    bool canRedo() const { return m_applied < m_edits.size(); }
    // The next recorded change starts a step of its own.
    void breakMerging() { m_mergeable = false; }
    void clear();

private:
    QList<TextEdit> m_edits;
    qsizetype m_applied = 0;
    bool m_mergeable = false;
};
