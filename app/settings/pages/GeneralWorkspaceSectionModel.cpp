/*
 * Fills the pop-ups of the General settings: the workspaces that can start with the program, and
 * the applications on offer as terminal and as file manager. The choices themselves live in
 * QuillaryDefaults and not in the object, so the static getters and setters work without an
 * instance, and the lists are a picture of the defaults taken at the last reload. Each reload
 * builds its list aside, puts it in place and then signals, so a listener reads the finished list.
 * The workspace list follows the store's signals; the application lists are built at construction
 * and again after chooseTerminal() or chooseFileManager() has stored a new choice.
 */
#include "app/settings/pages/GeneralWorkspaceSectionModel.h"

#include "app/core/FileManagerAppsMenu.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/model/Application.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "platform/DesktopApplication.h"
#include "platform/StandardDirectories.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

using K = QuillaryDefaultsKey;

// A localised, case-insensitive comparison that keeps equal names in their order.
template<typename T, typename Name>
void sortByName(QList<T> &list, Name name)
{
    // Case is folded before the locale compares, so "beta" and "Beta" count as equal and stay in
    // the order they came in; a plain sort could swap them from one reload to the next.
    std::stable_sort(list.begin(), list.end(),
        [&name](const T &a, const T &b) { return QString::localeAwareCompare(name(a).toCaseFolded(), name(b).toCaseFolded()) < 0; });
}

std::optional<Application> applicationWithIdentifier(const QString &identifier)
{
    // Without this, an empty identifier would be looked up as the bare id ".desktop".
    if (identifier.isEmpty())
        return std::nullopt;
    // Takes the id with or without its suffix: "files" becomes "files.desktop", while
    // "files.desktop" is used as it is.
    const QString desktopId
        = identifier.endsWith(QLatin1String(".desktop")) ? identifier : identifier + QStringLiteral(".desktop");
    return Application::fromDesktopId(desktopId);
}

SettingsApplicationOption option(const Application &application, const QString &identifier)
{
    // The identifier is passed apart from the application because the two lists store different
    // things: a path for a terminal, a desktop-file id for a file manager.
    return {identifier, application.name(), application.icon()};
}

} // namespace

GeneralWorkspaceSectionModel::GeneralWorkspaceSectionModel(WorkspaceStore &store, QObject *parent)
    : QObject(parent)
    , m_store(&store)
{
    // Every change of the store may rename, add, archive or remove a workspace.
    connect(m_store, &WorkspaceStore::workspacesChanged, this, &GeneralWorkspaceSectionModel::reloadStartupWorkspaces);
    connect(m_store, &WorkspaceStore::workspaceChanged, this, &GeneralWorkspaceSectionModel::reloadStartupWorkspaces);
    connect(m_store, &WorkspaceStore::workspacesReset, this, &GeneralWorkspaceSectionModel::reloadStartupWorkspaces);
    // The signals above tell of later changes only, so the first fill is done here.
    reloadStartupWorkspaces();
    reloadTerminalApplications();
    reloadFileManagerApplications();
}

QString GeneralWorkspaceSectionModel::defaultTerminalPath()
{
    return QuillaryDefaults::userStringValue(K::defaultTerminalAppPath).value_or(QString());
}

namespace {

// The desktop's own (empty) is no choice of the user's: the setting then follows the desktop.
void storeChoice(K key, const QString &value)
{
    // Removing the key, rather than storing an empty string, leaves the getters with no value,
    // which they answer as empty.
    if (value.isEmpty())
        QuillaryDefaults::removeValue(key);
    else
        QuillaryDefaults::setValue(key, value);
}

} // namespace

void GeneralWorkspaceSectionModel::setDefaultTerminalPath(const QString &path)
{
    // Stores without rebuilding the list; a path the list lacks shows up there after
    // reloadTerminalApplications().
    storeChoice(K::defaultTerminalAppPath, path);
}

QString GeneralWorkspaceSectionModel::defaultFileManagerBundleIdentifier()
{
    return QuillaryDefaults::userStringValue(K::defaultFileManagerAppBundle).value_or(QString());
}

void GeneralWorkspaceSectionModel::setDefaultFileManagerBundleIdentifier(const QString &identifier)
{
    storeChoice(K::defaultFileManagerAppBundle, identifier);
}

QString GeneralWorkspaceSectionModel::startupWorkspaceIdentifier()
{
    return QuillaryDefaults::stringValue(K::startupWorkspace).value_or(QString());
}

void GeneralWorkspaceSectionModel::setStartupWorkspaceIdentifier(const QString &identifier)
{
    QuillaryDefaults::setValue(K::startupWorkspace, identifier);
}

void GeneralWorkspaceSectionModel::reloadStartupWorkspaces()
{
    QList<WorkspacePointer> active = m_store->activeWorkspaces();
    sortByName(active, [](const WorkspacePointer &workspace) { return workspace->name(); });
    m_startupWorkspaces = std::move(active);
    Q_EMIT startupWorkspacesChanged();
}

void GeneralWorkspaceSectionModel::reloadTerminalApplications()
{
    QList<SettingsApplicationOption> options;
    // The desktop's own terminal: no choice of the user's (empty).
    const std::optional<Application> desktopTerminal = QuillaryDefaultAppManager::desktopTerminal();
    // This entry is added even when no desktop terminal is found, with the plain label and no
    // icon, so the empty identifier has an option to stand for it.
    options.append({QString(),
        desktopTerminal ? tr("Desktop Terminal (%1)").arg(desktopTerminal->name()) : tr("Desktop Terminal"),
        desktopTerminal ? desktopTerminal->icon() : QIcon()});
    QList<Application> candidates = QuillaryDefaultAppManager::terminalApplications();
    sortByName(candidates, [](const Application &application) { return application.name(); });
    for (const Application &candidate : std::as_const(candidates))
        options.append(option(candidate, candidate.path()));
    const QString stored = defaultTerminalPath();
    const bool listed = std::ranges::any_of(options, [&stored](const auto &o) { return o.identifier == stored; });
    // A stored terminal missing from the list is appended after the sorting, so it stands last
    // whatever its name. If the path gives no application, the list stays without it and the
    // stored value is left alone.
    if (!listed && !stored.isEmpty()) {
        if (const std::optional<Application> chosen = Application::fromPath(stored))
            options.append(option(*chosen, chosen->path()));
    }
    m_terminalApplications = std::move(options);
    Q_EMIT terminalApplicationsChanged();
}

void GeneralWorkspaceSectionModel::reloadFileManagerApplications()
{
    QList<SettingsApplicationOption> options;
    // The desktop's own folder handler: no choice of the user's (empty).
    const std::optional<platform::DesktopApplication> folderHandler
        = platform::DesktopApplication::defaultForContentType(QStringLiteral("inode/directory"));
    options.append({QString(),
        folderHandler ? tr("Desktop File Manager (%1)").arg(folderHandler->name()) : tr("Desktop File Manager"),
        folderHandler ? QIcon::fromTheme(folderHandler->iconName()) : QIcon()});
    const QString forkLift = FileManagerAppsMenu::forkLiftBundleIdentifier();
    if (const std::optional<Application> found = applicationWithIdentifier(forkLift))
        options.append(option(*found, forkLift));
    const QString stored = defaultFileManagerBundleIdentifier();
    // The second test keeps a stored choice equal to the entry tried above from being listed
    // twice.
    if (!stored.isEmpty() && stored != forkLift) {
        if (const std::optional<Application> found = applicationWithIdentifier(stored))
            options.append(option(*found, stored));
    }
    m_fileManagerApplications = std::move(options);
    Q_EMIT fileManagerApplicationsChanged();
}

void GeneralWorkspaceSectionModel::chooseTerminal(const QString &path)
{
    // An empty path must stop here: storeChoice() would take it as a wish to remove the present
    // choice.
    if (path.isEmpty())
        return;
    setDefaultTerminalPath(path);
    // Reloaded after storing, since the reload reads the stored path back to decide whether to add
    // it.
    reloadTerminalApplications();
}

bool GeneralWorkspaceSectionModel::chooseFileManager(const QString &path)
{
    const std::optional<Application> chosen = Application::fromPath(path);
    // Both tests come before anything is stored, so a refused file leaves the earlier choice in
    // place; an empty identifier would otherwise erase it through storeChoice().
    if (!chosen || chosen->identifier().isEmpty())
        return false;
    // Stored as the file-manager menu stores it: the desktop-file id.
    setDefaultFileManagerBundleIdentifier(chosen->identifier());
    reloadFileManagerApplications();
    return true;
}

QString GeneralWorkspaceSectionModel::applicationsFolder()
{
    return platform::applicationsFolder();
}
