/*
 * Runs the command-line shortcuts tool as a child process and turns what it prints into names,
 * folder groups or errors. The listing methods go through listing(), which checks that the tool is
 * there, calls run() and splits the output with lines(). run() bounds the wait, then judges the
 * result by the error output first and the exit status second. loadShortcutFolders() combines
 * several listings into one grouping and puts it in a store shared by the process, from which
 * shortcutFolders() reads under the same mutex. Opening a shortcut takes another path: an encoded
 * address handed to the desktop.
 */
#include "app/resources/kinds/ShortcutsManager.h"

#include "app/resources/Logging.h"
#include "framework/foundation/StringExtensions.h"
#include "platform/LaunchError.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

#include <climits>

#include <signal.h>
#include <unistd.h>

namespace {

// How the tool words a failure in its error output: Code=, digits, a space and the message in
// double quotes (up to the end of the text when the quote is never closed).
const QString errorMessagePattern = QStringLiteral("Code=\\d* \"([^\"]*)");

// Enough of a tool's error output to say what went wrong in an alert.
constexpr qsizetype errorOutputLimit = 500;

// No value means invalid UTF-8, while empty input gives an empty text, so callers can tell the two
// apart.
std::optional<QString> utf8Text(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoder works lazily: the conversion happens when its result becomes a QString. With
    // "auto" here, hasError() would be asked before anything was decoded.
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A setting without a slash is looked up on PATH; one with a slash must name an executable file.
// Anything else gives an empty string, which stands for "no tool" in the manager.
QString resolveTool()
{
    const QString setting
        = ResourceDefaults::setting(ResourceDefaultsKey::shortcutsToolPath).toText().value_or(QString());
    const QString tool = setting.isEmpty() ? ShortcutsManager::toolName() : setting;
    if (!tool.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(tool);
    const QFileInfo info(tool);
    // A relative path is checked against the current directory now and stored as absolute, so a
    // later change of directory does not alter which program runs.
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

std::chrono::milliseconds readRunTimeout()
{
    // An unset or non-numeric setting becomes 0 and so falls to the default. The negated
    // comparison below also catches NaN, for which "seconds <= 0" would be false.
    const double seconds = ResourceDefaults::setting(ResourceDefaultsKey::shortcutsRunTimeout).toNumber().value_or(0);
    // A day at most: far beyond any real run, and well inside what the wait can count.
    if (!(seconds > 0))
        return ShortcutsManager::defaultRunTimeout;
    // For example, 1.5 gives 1500 ms, and 100000 is cut to 86400 s, that is 86400000 ms, which
    // still fits an int.
    return std::chrono::milliseconds(qint64(std::min(seconds, 86400.0) * 1000.0));
}

// A delay in milliseconds from the settings; the default when unset or not a number from 0 to
// a minute.
std::chrono::milliseconds readDelay(ResourceDefaultsKey key, std::chrono::milliseconds fallback)
{
    // -1 lies outside the accepted range, so a missing setting takes the fallback while an
    // explicit 0 is kept as "no delay".
    const double milliseconds = ResourceDefaults::setting(key).toNumber().value_or(-1);
    if (!(milliseconds >= 0 && milliseconds <= 60000))
        return fallback;
    return std::chrono::milliseconds(qint64(milliseconds));
}

// Ends the tool and whatever it started: it leads a process group of its own (see run()).
void stopProcessGroup(QProcess &process)
{
    // processId() is 0 once the process is not running. Going on with it would be kill(0, ...),
    // which signals this program's own process group.
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(-pid_t(pid), SIGTERM);
    // SIGTERM gives the tool one second to clean up; SIGKILL cannot be caught or ignored, so the
    // unlimited wait that follows it just collects the ended child.
    if (!process.waitForFinished(1000)) {
        ::kill(-pid_t(pid), SIGKILL);
        process.waitForFinished(-1);
    }
}

// The mutex guards the folders; hold it for every read and write of them.
struct FolderStore
{
    QMutex mutex;
    QList<ShortcutFolder> folders;
};

FolderStore &folderStore()
{
    // A function-local static is built on first use, and the language makes that initialisation
    // thread-safe.
    static FolderStore store;
    return store;
}

} // namespace

QString errorDomain(ShortcutsError)
{
    return QStringLiteral("ShortcutsError");
}

QString localizedDescription(ShortcutsError error)
{
    // With no default case, the compiler can warn when a new enumerator is left without a text.
    switch (error) {
    case ShortcutsError::commandError:
        return QCoreApplication::translate("ShortcutsError", "The shortcut could not be run.");
    }
    return {};
}

Error shortcutsCommandError(const QString &message)
{
    return Error(errorDomain(ShortcutsError::commandError), int(ShortcutsError::commandError), message);
}

ShortcutsManager::ShortcutsManager()
    : m_toolPath(resolveTool())
    , m_runTimeout(readRunTimeout())
    , m_launchEndDelay(readDelay(ResourceDefaultsKey::shortcutsLaunchEndDelay, defaultLaunchEndDelay))
    , m_inputFileLifetime(readDelay(ResourceDefaultsKey::shortcutsInputFileLifetime, defaultInputFileLifetime))
{ }

bool ShortcutsManager::isShortcutsAppInstalled() const
{
    if (m_toolPath.isEmpty())
        return false;
    // The file is looked at again, since the tool may have been removed or lost its execute
    // permission after the constructor resolved it.
    const QFileInfo info(m_toolPath);
    return info.isFile() && info.isExecutable();
}

Result<QByteArray> ShortcutsManager::run(const QStringList &arguments) const
{
    QProcess process;
    process.setProgram(m_toolPath);
    process.setArguments(arguments);
    // A tool that reads its standard input gets end of file at once instead of waiting for input
    // until the time-out.
    process.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that a time-out ends what the tool started along with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start();
    // The wait for the start has no limit; the run time-out counts from the moment the tool has
    // started.
    if (!process.waitForStarted(-1)) {
        qCWarning(lcShortcuts).noquote() << "Could not start" << m_toolPath << ":" << process.errorString();
        return failure(platform::LaunchError::own(platform::LaunchError::StartFailed,
            QCoreApplication::translate("ShortcutsManager", "The shortcuts tool could not be started: %1")
                .arg(process.errorString())));
    }
    // QProcess keeps reading both channels while it waits, so a tool that writes more than a
    // pipe holds never stalls.
    if (!process.waitForFinished(int(std::min<qint64>(m_runTimeout.count(), INT_MAX)))
        && process.state() != QProcess::NotRunning) {
        // waitForFinished() also answers false for a process that had already ended, so the state
        // test above keeps a very quick tool from being reported as timed out.
        stopProcessGroup(process);
        // Dividing as double keeps fractions: 1500 ms reads "1.5" and 120000 ms reads "120".
        const QString seconds = QString::number(double(m_runTimeout.count()) / 1000.0);
        qCWarning(lcShortcuts, "the shortcuts tool did not end within %s s and was stopped", qUtf8Printable(seconds));
        return failure(shortcutsCommandError(QCoreApplication::translate(
            "ShortcutsManager", "The shortcut did not finish within %1 seconds and was stopped.")
                                                 .arg(seconds)));
    }
    const QByteArray output = process.readAllStandardOutput();
    const QByteArray errorOutput = process.readAllStandardError();

    // Messages are judged before the exit status, so a tool that prints one fails the run even
    // when it ends with 0. For example, the error output Code=4 "Not found" yields the message:
    // Not found.
    const QString messages = errorMessages(errorOutput).join(QLatin1Char(' '));
    if (!messages.isEmpty())
        return failure(shortcutsCommandError(messages));

    // A tool that failed without a message of its own is no success either.
    if (process.exitStatus() != QProcess::NormalExit)
        return failure(shortcutsCommandError(
            QCoreApplication::translate("ShortcutsManager", "The shortcuts tool stopped unexpectedly.")));
    if (process.exitCode() != 0) {
        // Error output that is not UTF-8 becomes empty here and so ends up as the status text
        // below.
        QString text = utf8Text(errorOutput).value_or(QString()).trimmed();
        // Measured after trimming: 600 characters become the first 500 and an ellipsis.
        if (text.size() > errorOutputLimit)
            text = text.left(errorOutputLimit) + QChar(0x2026);
        if (text.isEmpty())
            text = QCoreApplication::translate("ShortcutsManager", "The shortcuts tool ended with status %1.")
                       .arg(process.exitCode());
        return failure(shortcutsCommandError(text));
    }
    // With status 0, error output that holds no message of the known form is dropped and the run
    // counts as a success.
    return output;
}

QStringList ShortcutsManager::lines(const QByteArray &output)
{
    const QString text = utf8Text(output).value_or(QString());
    // Skipping empty parts also removes the one after the final line feed: "A\n\nB\n" gives A and
    // B. Spaces around a name are kept, because the name is passed back to the tool as it stands.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ShortcutsManager::errorMessages(const QByteArray &errorOutput)
{
    const auto text = utf8Text(errorOutput);
    if (!text || text->isEmpty())
        return {};
    QStringList messages;
    const auto matches = StringExtensions::allFullMatchesWithRanges(
        *text, errorMessagePattern, QRegularExpression::CaseInsensitiveOption);
    for (const auto &groups : matches) {
        // Group 1 is the text between the quotes; the whole match, with its Code= part, is left
        // out.
        if (groups.size() > 1 && groups.at(1).text)
            messages << *groups.at(1).text;
    }
    return messages;
}

QStringList ShortcutsManager::listing(const QStringList &arguments) const
{
    // Checking first keeps a missing tool from logging a start failure at each listing.
    if (!isShortcutsAppInstalled())
        return {};
    const auto output = run(arguments);
    // The failure goes to the log alone; callers get the same empty list as for a user without
    // shortcuts.
    if (!output) {
        qCWarning(lcShortcuts).noquote() << "Listing shortcuts failed:" << output.error().localizedDescription();
        return {};
    }
    return lines(*output);
}

QStringList ShortcutsManager::listShortcuts() const
{
    return listing({QStringLiteral("list")});
}

QStringList ShortcutsManager::listFolders() const
{
    return listing({QStringLiteral("list"), QStringLiteral("--folders")});
}

QStringList ShortcutsManager::listShortcuts(const QString &folder) const
{
    return listing({QStringLiteral("list"), QStringLiteral("-f"), folder});
}

QUrl ShortcutsManager::openShortcutURL(const QString &name)
{
    // Everything but the unreserved characters is encoded, so that "&", "=", "+" or "#" in a
    // name cannot end the value or start another parameter.
    const QByteArray address = QByteArrayLiteral("shortcuts://open-shortcut?name=") + QUrl::toPercentEncoding(name);
    // The name is already encoded, so the address is parsed as encoded text: "A & B" arrives as
    // "A%20%26%20B" and stays one value.
    return QUrl::fromEncoded(address, QUrl::StrictMode);
}

bool ShortcutsManager::openShortcut(const QString &name)
{
    const QUrl url = openShortcutURL(name);
    if (!url.isValid())
        return false;
    const auto outcome = platform::UrlOpener::open(url);
    if (!outcome)
        qCWarning(lcShortcuts).noquote() << "Could not open the shortcut:" << outcome.error().localizedDescription();
    return bool(outcome);
}

QList<ShortcutFolder> ShortcutsManager::loadShortcutFolders()
{
    // Starts with every name; the loop takes out those found in a folder and the rest become
    // "Other". With A, B and C listed and B in folder X, the result is X with B, then "Other" with
    // A and C.
    QStringList all = ShortcutsManager().listShortcuts();
    const QStringList folderNames = ShortcutsManager().listFolders();
    QList<ShortcutFolder> folders;
    for (const QString &folderName : folderNames) {
        const QStringList items = ShortcutsManager().listShortcuts(folderName);
        // A folder whose listing failed is empty here too; its shortcuts then stay in the full
        // list and show up under "Other".
        if (items.isEmpty())
            continue;
        // One occurrence is removed per item, so of two shortcuts with the same name, one in a
        // folder and one outside, the second remains for "Other".
        for (const QString &item : items)
            all.removeOne(item);
        folders.append(ShortcutFolder {folderName, items});
    }
    folders.append(ShortcutFolder {
        QCoreApplication::translate("ShortcutsManager", "Other", "Shortcuts Menu Item Title"), std::move(all)});

    // The lock is taken after the tool has done its work, so readers do not wait for it. When two
    // loads overlap, the one that stores last wins.
    FolderStore &store = folderStore();
    const QMutexLocker locker(&store.mutex);
    store.folders = folders;
    return folders;
}

void ShortcutsManager::resetForTesting()
{
    FolderStore &store = folderStore();
    const QMutexLocker locker(&store.mutex);
    store.folders.clear();
}

QList<ShortcutFolder> ShortcutsManager::shortcutFolders()
{
    FolderStore &store = folderStore();
    const QMutexLocker locker(&store.mutex);
    // The copy is made before the locker is destroyed, so the caller's list is independent of
    // later loads.
    return store.folders;
}
