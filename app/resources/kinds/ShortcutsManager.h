#pragma once

#include "app/resources/ResourceDefaultsKey.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

// The error the shortcuts tool reported. Its description is exactly the tool's own message.
enum class ShortcutsError { commandError };
QString errorDomain(ShortcutsError);
QString localizedDescription(ShortcutsError);
// commandError carrying the tool's message as its description.
Error shortcutsCommandError(const QString &message);

// One group of shortcut names: those of one shortcuts folder, or those in no folder.
struct ShortcutFolder
{
    QString title;
    QStringList shortcuts; // in the order the tool listed them

    bool operator==(const ShortcutFolder &) const = default;
};

// The user's shortcuts, reached through their command-line tool: an executable named
// "shortcuts" found on PATH, or the program the setting "shortcutsToolPath" names (a path,
// or a name looked up on PATH). It lists shortcuts ("list"), folders ("list --folders") and
// the shortcuts of one folder ("list -f FOLDER"), and runs one ("run NAME", with "-i FILE" for
// an input file). Without the tool, shortcuts are not installed: listings are empty and
// nothing runs.
//
// The tool is always started with an argument list, never through a shell: shortcut and
// folder names are the user's text.
//
// A manager serves one caller for one use; it blocks while the tool runs, so callers on the
// main thread must not use it (the shortcut kind runs it on a queue of its own). The tool's
// path and the run time-out are taken from the settings when the manager is made.
//
// No run outlasts the time-out (the setting "shortcutsRunTimeout", in seconds; two minutes
// when unset or not a positive number): a tool that has not ended by then is stopped, with
// everything it started, and the run fails. Runs share one queue, so a hung tool would
// otherwise hold up every later shortcut until the program ends.
class ShortcutsManager
{
public:
    ShortcutsManager();

    static QString toolName() { return QStringLiteral("shortcuts"); }
    // The settings' names and defaults, as ResourceDefaultsKey.h declares them.
    static QString toolPathSettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsToolPath).storedName();
    }
    static QString runTimeoutSettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsRunTimeout).storedName();
    }
    static constexpr std::chrono::seconds defaultRunTimeout {
        qint64(ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsRunTimeout).numberDefault)};
    // How long after a successful run the resource's launching ends, and how long a run's input
    // file is kept after the tool ended (milliseconds; tests shorten them).
    static QString launchEndDelaySettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsLaunchEndDelay).storedName();
    }
    static QString inputFileLifetimeSettingKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsInputFileLifetime).storedName();
    }
    static constexpr std::chrono::milliseconds defaultLaunchEndDelay {
        qint64(ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsLaunchEndDelay).numberDefault)};
    static constexpr std::chrono::milliseconds defaultInputFileLifetime {
        qint64(ResourceDefaults::declaration(ResourceDefaultsKey::shortcutsInputFileLifetime).numberDefault)};
    // The scheme of the addresses the Shortcuts application opens.
    static QString applicationScheme() { return QStringLiteral("shortcuts"); }

    // The tool this manager runs; empty when there is none.
    const QString &toolPath() const { return m_toolPath; }
    // How long one run of the tool may take.
    std::chrono::milliseconds runTimeout() const { return m_runTimeout; }
    std::chrono::milliseconds launchEndDelay() const { return m_launchEndDelay; }
    std::chrono::milliseconds inputFileLifetime() const { return m_inputFileLifetime; }
    // Whether the tool is there (an executable file).
    bool isShortcutsAppInstalled() const;

    // Runs the tool with the arguments and answers what it wrote to its standard output.
    // Fails when the tool cannot be started; with the tool's messages ("Code=<digits>
    // "<message>" in its error output, any case, several joined by one space) as a
    // ShortcutsError; and when it ends with a non-zero status or by a signal, with its error
    // output (or the status) as the message when it gave no such message; and as a
    // ShortcutsError saying so when it was stopped at the run time-out.
    Result<QByteArray> run(const QStringList &arguments) const;

    // The non-empty lines of the tool's output (split at line feeds only); none when the
    // output is not UTF-8.
    static QStringList lines(const QByteArray &output);
    // The tool's messages in its error output, in order (see run()).
    static QStringList errorMessages(const QByteArray &errorOutput);

    // The names of all shortcuts, of all folders, of the shortcuts in one folder; empty
    // without the tool and when the tool fails.
    QStringList listShortcuts() const;
    QStringList listFolders() const;
    QStringList listShortcuts(const QString &folder) const;

    // Asks the Shortcuts application to open the shortcut (through the desktop's handler of
    // "shortcuts://"); answers whether the desktop accepted the request.
    static bool openShortcut(const QString &name);
    // The address that opens the shortcut: "shortcuts://open-shortcut?name=" followed by the
    // name's UTF-8 bytes, percent-encoded except for letters, digits and "-._~".
    static QUrl openShortcutURL(const QString &name);

    // Loads the shortcuts grouped by folder: one group per folder that holds shortcuts, in
    // the tool's folder order, then "Other" with the shortcuts in no folder (always present,
    // also when empty). Stores the result as shortcutFolders() and answers it. Blocks while
    // the tool runs (2 + the number of folders runs); safe from any thread.
    static QList<ShortcutFolder> loadShortcutFolders();
    // The last loaded grouping; empty before the first load. Safe from any thread: the list
    // is replaced whole.
    static QList<ShortcutFolder> shortcutFolders();
    // Tests only: forgets the last loaded grouping.
    static void resetForTesting();

private:
    QStringList listing(const QStringList &arguments) const;

    QString m_toolPath;
    std::chrono::milliseconds m_runTimeout;
    std::chrono::milliseconds m_launchEndDelay;
    std::chrono::milliseconds m_inputFileLifetime;
};
