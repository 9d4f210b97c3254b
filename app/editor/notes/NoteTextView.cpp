#include "app/editor/notes/NoteTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextBlock>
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

void NoteTextView::setFormatMenu(QMenu *menu)
{
    if (m_formatMenu) {
        for (QAction *action : m_formatMenu->actions())
            removeAction(action);
    }
    m_formatMenu = menu;
    // The menu's actions carry their keys with a widget context: added here, they act while
    // this view has the focus, and a disabled one leaves its key to the text.
    if (m_formatMenu)
        addActions(m_formatMenu->actions());
}

void NoteTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_hasMarkedText) {
        event->accept();
        Q_EMIT escapePressed();
        return;
    }
    // Shift+Tab outdents where there is something to outdent (a selection, an indented line);
    // anywhere else it moves the keyboard to the control before the note, as in every other
    // text field, so that a keyboard user is never held in the note.
    const bool backtab = event->key() == Qt::Key_Backtab
        || (event->key() == Qt::Key_Tab && event->modifiers().testFlag(Qt::ShiftModifier));
    if (backtab && !m_hasMarkedText && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QTextCursor cursor = textCursor();
        const QString line = cursor.block().text();
        const bool indented = line.startsWith(u'\t') || line.startsWith(u' ');
        if (!cursor.hasSelection() && !indented) {
            event->accept();
            // Past QTextEdit's own, which keeps the focus in an editable text.
            QAbstractScrollArea::focusNextPrevChild(false);
            return;
        }
    }
    KivTextView::keyPressEvent(event);
}

void NoteTextView::inputMethodEvent(QInputMethodEvent *event)
{
    m_hasMarkedText = !event->preeditString().isEmpty();
    KivTextView::inputMethodEvent(event);
}
