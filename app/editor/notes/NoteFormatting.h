#pragma once

#include <QString>
#include <QStringList>

// The note's formatting commands as changes of text, apart from any view: line commands
// change every line the selection touches, text commands wrap the selected text in markup.
namespace NoteFormatting {

enum class Command {
    insertTask,
    makeHeader,
    makeBold,
    makeItalic,
    makeBoldItalic,
    makeStrike,
    makeMarked,
    makeQuote,
    makeCode,
    makeCodeBlock,
    makeList,
    makeOrderedList,
};

// Every command, in the order of the format menu.
QList<Command> allCommands();
// Whether the command works on whole lines (otherwise it wraps the selected text).
bool isLineCommand(Command command);

// A line that starts with the prefix loses it, any other line gets it in front. Only the very
// start counts: an indented line always gets the prefix.
QString togglePrefix(const QString &line, const QString &prefix);
// A line starting with an unticked or a ticked box and white space loses both; a box without
// white space after it stays as it is; any other line gets an unticked box in front.
QString toggleTask(const QString &line);
// Lines that start with a number, a full stop and a space lose that; every other line is
// numbered, counting from 1 among the lines that get a number.
QStringList numberLines(const QStringList &lines);

// One line after a line command; `counter` carries the numbering from line to line (start it
// at 0 for each command).
QString transformLine(Command command, const QString &line, int &counter);
// The lines after a line command (a text command leaves them as they are).
QStringList transformLines(Command command, const QStringList &lines);
// The text after a text command (a line command leaves it as it is).
QString wrapText(Command command, const QString &text);

} // namespace NoteFormatting
