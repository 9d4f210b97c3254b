#pragma once

#include "app/editor/notes/NoteFormatting.h"

#include <QObject>
#include <QPointer>

class KivTextView;
class QAction;
class QMenu;

// The note's format menu: each command changes the selected lines or wraps the selected text
// of its text view, as one step of the view's history. Without a view every command does
// nothing.
class NoteFormatCommands : public QObject
{
    Q_OBJECT

public:
    explicit NoteFormatCommands(QObject *parent = nullptr);

    KivTextView *textView() const { return m_textView; }
    void setTextView(KivTextView *view) { m_textView = view; }

    // Runs the command on the view's selection: a line command on every line the selection
    // touches (the caret's line without a selection), which stay selected; a text command
    // around the selected text, which stays selected inside its markup (without a selection
    // the markup goes in with the caret between).
    void perform(NoteFormatting::Command command);

    // A menu with one action per command, titled and with its shortcut (the menu is the
    // caller's to own).
    QMenu *makeMenu(QWidget *parent);
    static QString title(NoteFormatting::Command command);
    static QKeySequence shortcut(NoteFormatting::Command command);
    static QString objectName(NoteFormatting::Command command);

private:
    void transformLines(NoteFormatting::Command command);
    void wrapSelection(NoteFormatting::Command command);

    QPointer<KivTextView> m_textView;
};
