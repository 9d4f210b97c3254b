#pragma once

#include "framework/text/KivTextView.h"

#include <QMenu>
#include <QPointer>

// The note's text view. It grows and shrinks with its text (sizeHint is the laid-out text),
// takes the actions of its format menu, whose keys then work while it has the focus, and hands
// Escape to its owner unless an input method is composing text.
class NoteTextView : public KivTextView
{
    Q_OBJECT

public:
    explicit NoteTextView(QWidget *parent = nullptr);

    // The menu whose actions' shortcuts the view serves while it has the focus.
    QMenu *formatMenu() const { return m_formatMenu; }
    void setFormatMenu(QMenu *menu);
    // Whether an input method is composing text (its preedit is shown).
    bool hasMarkedText() const { return m_hasMarkedText; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Escape without a composition in progress; the key is consumed either way.
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    QPointer<QMenu> m_formatMenu;
    bool m_hasMarkedText = false;
};
