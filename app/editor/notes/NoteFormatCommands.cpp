/*
 * Offers the note formatting commands as a menu and applies them to the current text view. Each
 * menu action calls perform(), which picks between changing whole lines and wrapping the
 * selection; NoteFormatting works out the new text and the view puts it in. The two private
 * methods use the view without checking it, so they are to be reached through perform().
 */
#include "app/editor/notes/NoteFormatCommands.h"

#include "framework/text/KivTextView.h"

#include <QAction>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>

using NoteFormatting::Command;

NoteFormatCommands::NoteFormatCommands(QObject *parent)
    : QObject(parent)
{ }

QString NoteFormatCommands::title(Command command)
{
    switch (command) {
    case Command::insertTask:
        return tr("Task");
    case Command::makeHeader:
        return tr("Header");
    case Command::makeBold:
        return tr("Bold");
    case Command::makeItalic:
        return tr("Italic");
    case Command::makeBoldItalic:
        return tr("Bold Italic");
    case Command::makeStrike:
        return tr("Strikethrough");
    case Command::makeMarked:
        return tr("Highlight");
    case Command::makeQuote:
        return tr("Quote");
    case Command::makeCode:
        return tr("Code");
    case Command::makeCodeBlock:
        return tr("Code Block");
    case Command::makeList:
        return tr("Bulleted List");
    case Command::makeOrderedList:
        return tr("Numbered List");
    }
    return {};
}

QKeySequence NoteFormatCommands::shortcut(Command command)
{
    switch (command) {
    case Command::insertTask:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    case Command::makeHeader:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H);
    case Command::makeBold:
        return QKeySequence(Qt::CTRL | Qt::Key_B);
    case Command::makeItalic:
        return QKeySequence(Qt::CTRL | Qt::Key_I);
    case Command::makeBoldItalic:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I);
    case Command::makeStrike:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_X);
    case Command::makeMarked:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
    case Command::makeQuote:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q);
    case Command::makeCode:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    case Command::makeCodeBlock:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K);
    case Command::makeList:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
    case Command::makeOrderedList:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
    }
    return {};
}

QString NoteFormatCommands::objectName(Command command)
{
    // In the order of the Command values, which index the array directly: a new command needs its
    // name at the matching position.
    static const char *const names[] = {"insertTask", "makeHeader", "makeBold", "makeItalic", "makeBoldItalic",
        "makeStrike", "makeMarked", "makeQuote", "makeCode", "makeCodeBlock", "makeList", "makeOrderedList"};
    return QString::fromLatin1(names[int(command)]);
}

QMenu *NoteFormatCommands::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(tr("Format"), parent);
    menu->setObjectName(QStringLiteral("formatMenu"));
    for (Command command : NoteFormatting::allCommands()) {
        QAction *action = menu->addAction(title(command));
        action->setObjectName(objectName(command));
        action->setShortcut(shortcut(command));
        // The text view serves the shortcuts itself while it has the focus.
        action->setShortcutContext(Qt::WidgetShortcut);
        // With this object as context the connection ends when it is destroyed, even if the menu
        // lives on under its own parent.
        connect(action, &QAction::triggered, this, [this, command] { perform(command); });
        // The separators follow these two commands wherever allCommands() puts them, so reordering
        // that list changes the groups.
        if (command == Command::makeHeader || command == Command::makeCodeBlock)
            menu->addSeparator();
    }
    return menu;
}

void NoteFormatCommands::perform(Command command)
{
    // The pointer becomes null by itself when the view is deleted, so a menu that outlives the
    // view does nothing.
    if (!m_textView || m_textView->isReadOnly())
        return;
    if (NoteFormatting::isLineCommand(command))
        transformLines(command);
    else
        wrapSelection(command);
}

void NoteFormatCommands::transformLines(Command command)
{
    // Shared by reference across the lines of one run, so a count can go on from line to line; it
    // starts at 0 for each run.
    int counter = 0;
    m_textView->transformSelectedLine(
        [command, &counter](const QString &line) { return NoteFormatting::transformLine(command, line, counter); });
}

void NoteFormatCommands::wrapSelection(Command command)
{
    KivTextView &view = *m_textView;
    // Taken before the transformation, which changes the text and moves the cursor.
    const int start = view.textCursor().selectionStart();
    const bool hadSelection = view.textCursor().hasSelection();
    // Wrapping an empty string leaves only the markup, and half its length is the opening part;
    // this needs opening and closing markup of equal length. Four characters in all give 2.
    const int markup = int(NoteFormatting::wrapText(command, QString()).size()) / 2;
    view.transformSelectedText([command](const QString &text) { return NoteFormatting::wrapText(command, text); });
    // The caret ends after the closing markup, which never becomes an attachment: the text
    // inside it is selected again (without a selection the caret goes between the markup).
    QTextCursor cursor = view.textCursor();
    const int end = cursor.position();
    cursor.setPosition(start + markup);
    // With "abc" selected at 5 and markup of 2, the wrapped text ends at 12 and the new selection
    // runs from 7 to 10. Without a selection the caret stays at 7.
    if (hadSelection)
        cursor.setPosition(qMax(start + markup, end - markup), QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the new position takes effect only here.
    view.setTextCursor(cursor);
}
