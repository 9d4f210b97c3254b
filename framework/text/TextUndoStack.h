#pragma once

#include <QList>
#include <QString>

#include <functional>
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
//
// A step is one edit, or every edit made between beginGroup() and endGroup(). Typing joins
// the last step as a text edit does: characters typed one after another make one step per
// word, and so do characters deleted one after another with Backspace or Delete; a line break,
// a pause, a move elsewhere or any other edit starts a new step.
class TextUndoStack
{
public:
    using Clock = std::function<qint64()>;

    TextUndoStack();

    // A new step (or a typed or deleted character joins the last one; inside a group, the
    // group's step); the steps that were undone are dropped.
    void record(const TextEdit &edit);
    // Edits recorded until the matching endGroup() make one step (groups nest). A group
    // without edits leaves no step.
    void beginGroup();
    void endGroup();
    // The edits of the step to revert, in the order they were made (revert the last first),
    // or none.
    std::optional<QList<TextEdit>> undo();
    // The edits of the step to apply again, in order, or none.
    std::optional<QList<TextEdit>> redo();
    bool canUndo() const { return m_applied > 0; }
    bool canRedo() const { return m_applied < m_steps.size(); }
    // The next recorded change starts a step of its own.
    void breakMerging() { m_mergeable = false; }
    void clear();
    // Text went in at `position` outside the history (the next piece of a long text going into
    // the document): the recorded edits at or after it move along by `length`, so that undoing
    // them still finds their text.
    void shiftEdits(qsizetype position, qsizetype length);

    // Milliseconds on a steady clock; a pause of pauseInterval() or more between two typed
    // characters starts a new step. Tests set their own clock.
    void setClock(Clock clock);
    qint64 pauseInterval() const { return m_pauseInterval; }
    void setPauseInterval(qint64 milliseconds) { m_pauseInterval = milliseconds; }

private:
    enum class Kind { Other, Typing, Deleting };
    struct Step
    {
        QList<TextEdit> edits;
        Kind kind = Kind::Other;
    };
    bool merge(const TextEdit &edit, Kind kind);

    QList<Step> m_steps;
    qsizetype m_applied = 0;
    bool m_mergeable = false;
    int m_groupDepth = 0;
    bool m_groupOpen = false;
    Clock m_clock;
    qint64 m_lastTime = 0;
    qint64 m_pauseInterval = 2000;
};
