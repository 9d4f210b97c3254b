#include "app/editor/notes/NoteTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QtMath>

NoteTextView::NoteTextView(QWidget *parent)
    : KivTextView(parent)
{
    connect(this, &KivTextView::textDidChange, this, [this] { updateGeometry(); });
}

QSize NoteTextView::sizeHint() const
{
    const QSizeF used = document()->documentLayout()->documentSize();
    const QMargins frame = contentsMargins();
    return QSize(
        qCeil(used.width()) + frame.left() + frame.right(), qCeil(used.height()) + frame.top() + frame.bottom());
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_hasMarkedText) {
        event->accept();
        Q_EMIT escapePressed();
        return;
    }
    if (m_formatMenu && !isReadOnly()) {
        const QKeySequence pressed(event->keyCombination());
        for (QAction *action : m_formatMenu->actions()) {
            if (action->isEnabled() && !action->shortcut().isEmpty()
                && action->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                event->accept();
                action->trigger();
                return;
            }
        }
    }
    KivTextView::keyPressEvent(event);
}

void NoteTextView::inputMethodEvent(QInputMethodEvent *event)
{
    m_hasMarkedText = !event->preeditString().isEmpty();
    KivTextView::inputMethodEvent(event);
}
