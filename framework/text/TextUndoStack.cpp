/*
 * Keeps a linear history in which the first m_applied steps are in the text and the rest wait to
 * be redone. record() drops that tail, then lets merge() extend the last step or appends a new
 * one; undo() and redo() only move the boundary and hand out the edits, which the caller must
 * apply to the text. m_mergeable is the gate for joining, and undo, redo and groups close it.
 */
#include "framework/text/TextUndoStack.h"

#include <QElapsedTimer>

namespace {

// One user-perceived character of the keyboard: one code unit or a surrogate pair, no line break.
bool isOneCharacter(const QString &text)
{
    return !text.isEmpty() && text.size() <= 2 && !text.contains(QLatin1Char('\n'))
        && (text.size() == 1 || text.at(0).isHighSurrogate());
}

bool isWordCharacter(QChar c)
{
    return !c.isSpace();
}

} // namespace

TextUndoStack::TextUndoStack()
{
    setClock({});
}

void TextUndoStack::setClock(Clock clock)
{
    // The timer is shared because std::function needs a callable that can be copied; the copies
    // then read one clock.
    if (!clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock = [timer] { return timer->elapsed(); };
    }
    m_clock = std::move(clock);
}

bool TextUndoStack::merge(const TextEdit &edit, Kind kind)
{
    // Joining is possible only with the newest step, and only while nothing is undone.
    if (!m_mergeable || m_applied == 0 || m_applied != m_steps.size())
        return false;
    Step &step = m_steps[m_applied - 1];
    if (step.kind != kind || step.edits.size() != 1)
        return false;
    TextEdit &last = step.edits.first();
    if (kind == Kind::Typing) {
        // Typing must go on where the last insertion ended: "ab" at 5 is joined by a character at
        // 7.
        if (last.position + last.inserted.size() != edit.position)
            return false;
        // A word typed after white space starts a step of its own.
        if (!last.inserted.isEmpty() && !isWordCharacter(last.inserted.back()) && isWordCharacter(edit.inserted.front()))
            return false;
        last.inserted += edit.inserted;
        return true;
    }
    // Backspace removes what ends at the last position, Delete what starts there. After "c" went
    // from 5, Backspace on "b" at 4 leaves one edit at 4 that removed "bc".
    const bool backspace = edit.position + edit.removed.size() == last.position;
    const bool forward = edit.position == last.position;
    if (!backspace && !forward)
        return false;
    // Deleting stops at the start of a word, as typing does.
    const QChar nearest = backspace ? last.removed.front() : last.removed.back();
    const QChar deleted = backspace ? edit.removed.back() : edit.removed.front();
    // Backspacing through "foo bar" takes "bar" as one step; the space opens the next, and "foo"
    // joins it.
    if (isWordCharacter(nearest) && !isWordCharacter(deleted))
        return false;
    if (backspace) {
        last.position = edit.position;
        last.removed.prepend(edit.removed);
    } else {
        last.removed.append(edit.removed);
    }
    return true;
}

void TextUndoStack::record(const TextEdit &edit)
{
    // A change without effect returns early, so it keeps the undone steps and the pause timing.
    if (edit.removed == edit.inserted)
        return;
    const qint64 now = m_clock();
    const bool paused = now - m_lastTime >= m_pauseInterval;
    m_lastTime = now;
    if (m_groupDepth > 0) {
        m_steps.resize(m_applied);
        // The group's step is made at its first edit, so an empty group adds nothing and drops no
        // undone steps.
        if (!m_groupOpen) {
            m_steps.append(Step {});
            m_groupOpen = true;
            m_applied = m_steps.size();
        }
        m_steps.last().edits.append(edit);
        m_mergeable = false;
        return;
    }
    Kind kind = Kind::Other;
    if (edit.removed.isEmpty() && isOneCharacter(edit.inserted))
        kind = Kind::Typing;
    else if (edit.inserted.isEmpty() && isOneCharacter(edit.removed))
        kind = Kind::Deleting;
    if (kind != Kind::Other && !paused && merge(edit, kind))
        return;
    m_steps.resize(m_applied);
    m_steps.append(Step {{edit}, kind});
    m_applied = m_steps.size();
    m_mergeable = kind != Kind::Other;
}

void TextUndoStack::beginGroup()
{
    if (m_groupDepth++ == 0)
        m_groupOpen = false;
}

void TextUndoStack::endGroup()
{
    // Only the outermost end closes the group; an end without a beginning is ignored.
    if (m_groupDepth == 0 || --m_groupDepth > 0)
        return;
    m_groupOpen = false;
    m_mergeable = false;
}

std::optional<QList<TextEdit>> TextUndoStack::undo()
{
    m_mergeable = false;
    if (m_applied == 0)
        return std::nullopt;
    return m_steps.at(--m_applied).edits;
}

std::optional<QList<TextEdit>> TextUndoStack::redo()
{
    m_mergeable = false;
    if (m_applied >= m_steps.size())
        return std::nullopt;
    return m_steps.at(m_applied++).edits;
}

void TextUndoStack::clear()
{
    // The group depth is kept: inside an open group, the next edit makes a fresh step.
    m_steps.clear();
    m_applied = 0;
    m_mergeable = false;
    m_groupOpen = false;
}

void TextUndoStack::shiftEdits(qsizetype position, qsizetype length)
{
    // Undone steps move too, as redo() returns the same stored positions. With 10 characters put
    // in at 20, an edit at 20 moves to 30 and one at 19 stays.
    for (Step &step : m_steps) {
        for (TextEdit &edit : step.edits) {
            if (edit.position >= position)
                edit.position += length;
        }
    }
}
