/*
 * Turns a stored setting or the desktop's own registration into an Application. A setting is
 * tested in a fixed order: empty or original-platform values go to the desktop's choice, then
 * desktop-file ids are looked up, and for the terminal an existing path is accepted last. A value
 * that passes none of these tests gives no application instead of falling back to the desktop's
 * choice. Terminal lookups share one sorted list of entries, so the fallback choice and the list
 * offered to the user agree in order.
 */
#include "app/resources/QuillaryDefaultAppManager.h"

#include "app/resources/ApplicationController.h"
#include "platform/DesktopApplication.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

QString settingText(ResourceDefaultsKey key)
{
    // A missing setting and an empty one both come out as empty text, which callers treat as "no
    // value".
    return ResourceDefaults::setting(key).toText().value_or(QString());
}

bool isDesktopId(const QString &text)
{
    // The slash tells an id from a path: "foo.desktop" is an id,
    // "/usr/share/applications/foo.desktop" is not.
    return text.endsWith(QStringLiteral(".desktop")) && !text.contains(QLatin1Char('/'));
}

const QString terminalCategory = QStringLiteral("TerminalEmulator");

// In the order of their desktop-file ids: the registry's own order follows no rule.
QList<platform::DesktopApplication> terminalEntries()
{
    QList<platform::DesktopApplication> result;
    for (const auto &entry : platform::DesktopApplication::all()) {
        if (entry.categories().contains(terminalCategory))
            result << entry;
    }
    // The comparison is by character code, so "B.desktop" comes before "a.desktop".
    std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.id() < b.id(); });
    return result;
}

// The program a name or path leads to, symbolic links followed; Debian's wrappers
// ("gnome-terminal.wrapper") count as the program they wrap.
QString resolvedProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    // Only a bare name is searched on PATH; text with a slash is taken as a path already.
    const QString found = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    // Empty when the file does not exist. Links are followed before the suffix is cut, because the
    // wrapper's name may appear only at the end of the chain: a link to "/usr/bin/foo.wrapper"
    // gives "/usr/bin/foo".
    QString resolved = QFileInfo(found).canonicalFilePath();
    if (resolved.endsWith(QStringLiteral(".wrapper")))
        resolved.chop(int(qstrlen(".wrapper")));
    return resolved;
}

} // namespace

std::optional<Application> QuillaryDefaultAppManager::desktopTerminal()
{
    const QList<platform::DesktopApplication> entries = terminalEntries();
    const QString alternative = resolvedProgram(QStringLiteral("x-terminal-emulator"));
    // Without this test, an entry whose program is not found would match, as both sides would be
    // empty.
    if (!alternative.isEmpty()) {
        for (const auto &entry : entries) {
            if (resolvedProgram(entry.executable()) == alternative) {
                // A matching entry that yields no application is passed over, and the search goes
                // on to other matches and then to the plain list.
                if (auto application = Application::fromPath(entry.filePath()))
                    return application;
            }
        }
    }
    for (const auto &entry : entries) {
        if (auto application = Application::fromPath(entry.filePath()))
            return application;
    }
    return std::nullopt;
}

std::optional<Application> QuillaryDefaultAppManager::desktopFileManager()
{
    const auto entry = platform::DesktopApplication::defaultForContentType(QStringLiteral("inode/directory"));
    return entry ? Application::fromPath(entry->filePath()) : std::nullopt;
}

bool QuillaryDefaultAppManager::standsForDesktopTerminal(const QString &value)
{
    return value == originalTerminalPath() || value == originalSystemTerminalPath();
}

bool QuillaryDefaultAppManager::standsForDesktopFileManager(const QString &value)
{
    return value == originalFileManagerIdentifier();
}

std::optional<Application> QuillaryDefaultAppManager::defaultTerminal()
{
    const QString setting = settingText(ResourceDefaultsKey::defaultTerminalAppPath);
    // Tested before the path check below, since an original-platform path would normally not exist
    // here and would give no terminal.
    if (setting.isEmpty() || standsForDesktopTerminal(setting))
        return desktopTerminal();
    if (isDesktopId(setting))
        return Application::fromDesktopId(setting);
    if (QFileInfo::exists(setting))
        return Application::fromPath(setting);
    return std::nullopt;
}

QUrl QuillaryDefaultAppManager::browserProbeUrl()
{
    return QUrl(QStringLiteral("https://www.example.com/"));
}

std::optional<Application> QuillaryDefaultAppManager::defaultBrowser()
{
    const auto url = ApplicationController(browserProbeUrl()).defaultApplicationURL();
    if (!url)
        return std::nullopt;
    return Application::fromPath(url->toLocalFile());
}

std::optional<Application> QuillaryDefaultAppManager::defaultFileManager()
{
    const QString setting = settingText(ResourceDefaultsKey::defaultFileManagerAppBundle);
    if (setting.isEmpty() || standsForDesktopFileManager(setting))
        return desktopFileManager();
    if (isDesktopId(setting))
        return Application::fromDesktopId(setting);
    // Unlike the terminal, a path is not accepted here: only a desktop-file id names a file
    // manager.
    return std::nullopt;
}

QList<Application> QuillaryDefaultAppManager::terminalApplications()
{
    QList<Application> result;
    for (const auto &entry : terminalEntries()) {
        // Entries that yield no application are left out; the rest keep their order by id.
        if (auto application = Application::fromPath(entry.filePath()))
            result << *application;
    }
    return result;
}
