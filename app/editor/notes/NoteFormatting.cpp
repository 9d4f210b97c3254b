#include "app/editor/notes/NoteFormatting.h"

#include <QRegularExpression>

namespace NoteFormatting {

QList<Command> allCommands()
{
    return {Command::insertTask, Command::makeHeader, Command::makeBold, Command::makeItalic, Command::makeBoldItalic,
        Command::makeStrike, Command::makeMarked, Command::makeQuote, Command::makeCode, Command::makeCodeBlock,
        Command::makeList, Command::makeOrderedList};
}

bool isLineCommand(Command command)
{
    switch (command) {
    case Command::insertTask:
    case Command::makeHeader:
    case Command::makeQuote:
    case Command::makeList:
    case Command::makeOrderedList:
        return true;
    default:
        return false;
    }
}

QString togglePrefix(const QString &line, const QString &prefix)
{
    if (line.startsWith(prefix))
        return line.mid(prefix.size());
    return prefix + line;
}

QString toggleTask(const QString &line)
{
    static const QRegularExpression unticked(QStringLiteral("^\\[ \\](\\s+)"));
    static const QRegularExpression ticked(QStringLiteral("^\\[x\\](\\s+)"));
    if (line.startsWith(QLatin1String("[ ]"))) {
        const QRegularExpressionMatch match = unticked.match(line);
        return match.hasMatch() ? line.mid(match.capturedLength()) : line;
    }
    if (line.startsWith(QLatin1String("[x]"))) {
        const QRegularExpressionMatch match = ticked.match(line);
        return match.hasMatch() ? line.mid(match.capturedLength()) : line;
    }
    return QStringLiteral("[ ] ") + line;
}

QString transformLine(Command command, const QString &line, int &counter)
{
    static const QRegularExpression numbered(QStringLiteral("^[\\d]+\\.\\ "));
    switch (command) {
    case Command::insertTask:
        return toggleTask(line);
    case Command::makeHeader:
        return togglePrefix(line, QStringLiteral("# "));
    case Command::makeQuote:
        return togglePrefix(line, QStringLiteral("> "));
    case Command::makeList:
        return togglePrefix(line, QStringLiteral("* "));
    case Command::makeOrderedList: {
        const QRegularExpressionMatch match = numbered.match(line);
        if (match.hasMatch())
            return line.mid(match.capturedLength());
        ++counter;
        return QString::number(counter) + QStringLiteral(". ") + line;
    }
    default:
        return line;
    }
}

QStringList numberLines(const QStringList &lines)
{
    return transformLines(Command::makeOrderedList, lines);
}

QStringList transformLines(Command command, const QStringList &lines)
{
    QStringList result;
    result.reserve(lines.size());
    int counter = 0;
    for (const QString &line : lines)
        result.append(transformLine(command, line, counter));
    return result;
}

QString wrapText(Command command, const QString &text)
{
    const auto around = [&text](QLatin1String markup) -> QString { return markup + text + markup; };
    switch (command) {
    case Command::makeBold:
        return around(QLatin1String("**"));
    case Command::makeItalic:
        return around(QLatin1String("*"));
    case Command::makeBoldItalic:
        return around(QLatin1String("***"));
    case Command::makeStrike:
        return around(QLatin1String("~~"));
    case Command::makeMarked:
        return around(QLatin1String("::"));
    case Command::makeCode:
        return around(QLatin1String("`"));
    case Command::makeCodeBlock:
        return around(QLatin1String("```"));
    default:
        return text;
    }
}

} // namespace NoteFormatting
