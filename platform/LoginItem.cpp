/*
 * Manages the program's autostart entry, with the file itself as the only state. registerItem()
 * quotes the program path and arguments, escapes the resulting line and writes the entry; status()
 * reads the file back each time, so changes made by the user or the desktop are seen. All three
 * operations find the file through autostartFilePath(), so a changed bundle identifier would leave
 * the former entry behind.
 */
#include "platform/LoginItem.h"

#include "platform/Bundle.h"
#include "platform/DataFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// The value of a key in the [Desktop Entry] group, as written (no localised variants).
QString desktopEntryValue(const QString &path, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Other groups in the file can use the same key names, so lines count only while the main
    // group is open.
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        // A line without "=" gives -1 and one with an empty key gives 0; both are skipped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

// A string value of a desktop entry escapes backslashes and line breaks.
QString escapedStringValue(const QString &text)
{
    // Building a new string one character at a time keeps the added backslashes from being escaped
    // again.
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            escaped += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QLatin1String("\\r");
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

QString LoginItem::autostartFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
        + Bundle::main().identifier + QStringLiteral(".desktop");
}

LoginItem::Status LoginItem::status()
{
    const QString path = autostartFilePath();
    if (!QFileInfo::exists(path))
        return Status::notRegistered;
    if (desktopEntryValue(path, QStringLiteral("Hidden")) == QLatin1String("true"))
        return Status::notRegistered;
    // Only an explicit "false" switches the entry off; a missing key reads as empty text and
    // leaves it enabled.
    if (desktopEntryValue(path, QStringLiteral("X-GNOME-Autostart-enabled")) == QLatin1String("false"))
        return Status::notRegistered;
    return Status::enabled;
}

QString LoginItem::quotedExecArgument(const QString &argument)
{
    // Reserved characters make an argument need quotes; inside them ", `, $ and \ are
    // escaped with a backslash.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument needs quotes too, or it would vanish from the line.
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    QString quoted = argument;
    // A literal percent sign is written twice in an Exec line, quoted or not.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (!needsQuotes)
        return quoted;
    // The argument a$b becomes "a\$b" here. registerItem() then applies the string escapes, so the
    // file holds "a\\$b", and a reader undoes the two layers in reverse order.
    QString escaped;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Result<void> LoginItem::registerItem(const QString &programPath, const QStringList &arguments)
{
    // The session has its own working directory, so a relative path would not lead it reliably to
    // this program.
    if (!QDir::isAbsolutePath(programPath)) {
        return failure(Error(QStringLiteral("quillary.loginitem"), 1,
            QStringLiteral("The program path is not absolute: %1").arg(programPath)));
    }
    QStringList exec {quotedExecArgument(programPath)};
    for (const QString &argument : arguments)
        exec.append(quotedExecArgument(argument));
    // The general string escapes apply to the Exec value on top of its own quoting.
    const QString execLine = escapedStringValue(exec.join(QLatin1Char(' ')));

    const QString name = Bundle::main().displayName;
    // The arg() call with several values replaces the markers in one pass, so a "%1" inside the
    // name or command is not filled in. The new entry replaces one that was switched off, so
    // registering enables it again.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Icon=%3\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(escapedStringValue(name), execLine, Bundle::main().identifier);
    const QString path = autostartFilePath();
    // A new profile may not have an autostart directory yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeDataFile(path, entry.toUtf8());
}

Result<void> LoginItem::unregisterItem()
{
    QFile file(autostartFilePath());
    // The existence test comes first because remove() fails for a missing file, which counts as
    // success here.
    if (!file.exists() || file.remove())
        return {};
    return failure(Error(QStringLiteral("quillary.loginitem"), int(file.error()), file.errorString()));
}

} // namespace platform
