#include "framework/text/TextUndoStack.h"

namespace {

bool isTypedCharacter(const TextEdit &edit)
{
    return edit.removed.isEmpty() && !edit.inserted.isEmpty() && edit.inserted.size() <= 2
        && !edit.inserted.contains(QLatin1Char('\n'))
        && (edit.inserted.size() == 1 || edit.inserted.at(0).isHighSurrogate());
}

} // namespace

void TextUndoStack::record(const TextEdit &edit)
{
    m_edits.resize(m_applied);
    if (m_mergeable && m_applied > 0 && isTypedCharacter(edit)) {
        TextEdit &last = m_edits[m_applied - 1];
        if (last.removed.isEmpty() && !last.inserted.contains(QLatin1Char('\n'))
            && last.position + last.inserted.size() == edit.position) {
            last.inserted += edit.inserted;
            return;
        }
    }
    m_edits.append(edit);
    m_applied = m_edits.size();
    m_mergeable = isTypedCharacter(edit);
}

std::optional<TextEdit> TextUndoStack::undo()
{
    m_mergeable = false;
    if (m_applied == 0)
        return std::nullopt;
    return m_edits.at(--m_applied);
}

std::optional<TextEdit> TextUndoStack::redo()
{
    m_mergeable = false;
    if (m_applied >= m_edits.size())
        return std::nullopt;
    return m_edits.at(m_applied++);
}

void TextUndoStack::clear()
{
    m_edits.clear();
    m_applied = 0;
    m_mergeable = false;
}
