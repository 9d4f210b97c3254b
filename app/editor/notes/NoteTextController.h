#pragma once

#include "framework/text/AttributedStringBuilder.h"

#include <QObject>
#include <QPointer>
#include <QString>

class NoteTextView;
class MimeDataReceiverController;

// Configures the note's text view (fonts, spacing, the markdown highlighting, kept
// indentation) and keeps the note's source text and the view's equal, both ways: every edit
// of the view is announced by textChanged() and read through text(); every setText() reaches
// the view.
//
// While a view is attached the controller holds no copy of its own: the view changes its text
// as typed in place, and any other holder of that text makes the next keystroke copy all of it.
class NoteTextController : public QObject
{
    Q_OBJECT

public:
    explicit NoteTextController(QObject *parent = nullptr);
    ~NoteTextController() override;

    NoteTextView *textView() const { return m_textView; }
    // Configures the view and shows text() in it. None detaches.
    void setTextView(NoteTextView *view);

    // The view's text (no copy is made until the view changes it again), or without a view
    // what was last set.
    QString text() const;
    // A change of the same note made elsewhere: the view takes only the changed stretch, so
    // that the caret and the selection stay on the text around them, and the change is a step
    // of the view's history like any edit (undo stays in step with the text).
    void setText(const QString &text);
    // Another note: the view shows it with a history of its own and the caret at the given
    // position of the laid-out text (its beginning by default; beyond its end: at its end).
    void resetText(const QString &text, int caret = 0);

    // The markdown highlighting of notes, in the order the view applies it.
    static HighlightingList highlightingPatterns();
    // What pastes and drops into notes go through: addresses and files as encoded URLs, then
    // plain text. One for the whole run, owned by the application object.
    static MimeDataReceiverController *mimeDataReceiverController();

Q_SIGNALS:
    // The text changed through the view (not through setText or resetText). Listeners read
    // text() when they need it, not on every change.
    void textChanged();

private:
    void viewTextDidChange();

    QPointer<NoteTextView> m_textView;
    QString m_text;
    bool m_applying = false;
};
