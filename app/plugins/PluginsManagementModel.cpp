#include "app/plugins/PluginsManagementModel.h"

#include "app/plugins/Logging.h"
#include "app/plugins/PluginUpdater.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "platform/FileManagerReveal.h"
#include "platform/FileSwap.h"
#include "platform/FileTree.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// Moves the bundle into the Plugins folder whole or not at all. On one file system that is one
// rename, which never replaces what stands at the destination. Across file systems the bundle
// is copied into a hidden staging folder inside the Plugins folder (so on its file system, and
// skipped by the scan), checked item by item against the source, and moved in with one rename;
// only then is the source removed. Any failure removes the staging folder: the Plugins folder
// never holds part of a bundle, listed as if installed.
bool move(const QString &from, const QString &to)
{
    const auto renamed = platform::FileSwap::moveNoReplace(from, to);
    if (renamed)
        return true;
    if (!renamed.error().is(platform::FileSwap::Failure::crossDevice))
        return false;
    QTemporaryDir staging(QFileInfo(to).absolutePath() + QStringLiteral("/.install-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QString staged = staging.filePath(QFileInfo(to).fileName());
    if (const auto copied = platform::FileTree::copy(from, staged); !copied) {
        qCWarning(lcPlugins) << "Could not copy" << from << "into the Plugins folder:" << copied.error().localizedDescription();
        return false;
    }
    if (!platform::FileTree::matches(from, staged)) {
        qCWarning(lcPlugins) << "The copy of" << from << "differs from it";
        return false;
    }
    if (!platform::FileSwap::moveNoReplace(staged, to))
        return false;
    const QFileInfo source(from);
    const bool removed = source.isDir() && !source.isSymLink() ? QDir(from).removeRecursively() : QFile::remove(from);
    if (!removed)
        qCWarning(lcPlugins) << "Installed" << to << "but could not remove" << from;
    return true;
}

void removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

} // namespace

PluginsManagementModel::Services PluginsManagementModel::defaultServices()
{
    return {
        [](const Application &plugin) { return PluginUpdater::isPluginRunning(plugin); },
        [](const QUrl &url) { (void)platform::UrlOpener::open(url); },
        [](const QString &path) { platform::FileManagerReveal::showItems({QUrl::fromLocalFile(path)}); },
    };
}

QUrl PluginsManagementModel::pluginsPage()
{
    return QUrl(QStringLiteral("https://www.kivora.com/quillary/plugins"));
}

PluginsManagementModel::PluginsManagementModel(PluginApplicationsStore &applications, PluginUpdatesStore &updates,
    PluginUpdater &updater, Services services, QObject *parent)
    : QObject(parent)
    , m_store(&applications)
    , m_updates(&updates)
    , m_updater(&updater)
    , m_services(std::move(services))
{
    connect(&applications, &PluginApplicationsStore::applicationsChanged, this, &PluginsManagementModel::reloadApplications);
    connect(&updates, &PluginUpdatesStore::availableUpdateVersionsChanged, this, &PluginsManagementModel::copyUpdates);
    reloadApplications();
}

PluginsManagementModel::~PluginsManagementModel() = default;

void PluginsManagementModel::copyUpdates()
{
    const QMap<QString, QString> table = m_updates ? m_updates->availableUpdateVersions() : QMap<QString, QString>();
    if (table == m_availableUpdateVersions)
        return;
    m_availableUpdateVersions = table;
    Q_EMIT availableUpdateVersionsChanged();
}

void PluginsManagementModel::reloadApplications()
{
    QList<Application> sorted = m_store ? m_store->applications() : QList<Application>();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(),
        [&](const Application &a, const Application &b) { return collator.compare(a.name(), b.name()) < 0; });
    m_applications = std::move(sorted);
    Q_EMIT applicationsChanged();
    const bool stillListed = m_selectedApplicationPath
        && std::any_of(m_applications.begin(), m_applications.end(),
            [&](const Application &a) { return a.path() == *m_selectedApplicationPath; });
    setSelectedApplicationPath(stillListed ? m_selectedApplicationPath : std::nullopt);
    copyUpdates();
}

void PluginsManagementModel::setSelectedApplicationPath(const std::optional<QString> &path)
{
    if (path == m_selectedApplicationPath)
        return;
    m_selectedApplicationPath = path;
    Q_EMIT selectionChanged();
}

std::optional<Application> PluginsManagementModel::selectedApplication() const
{
    if (!m_selectedApplicationPath)
        return std::nullopt;
    for (const Application &application : m_applications) {
        if (application.path() == *m_selectedApplicationPath)
            return application;
    }
    return std::nullopt;
}

bool PluginsManagementModel::selectedApplicationHasWebsite() const
{
    const auto selected = selectedApplication();
    return selected && selected->websiteURL().has_value();
}

QUrl PluginsManagementModel::selectedApplicationWebsiteURL() const
{
    const auto selected = selectedApplication();
    return selected ? selected->websiteURL().value_or(pluginsPage()) : pluginsPage();
}

void PluginsManagementModel::openWebsite(const Application &plugin)
{
    if (m_services.openURL)
        m_services.openURL(plugin.websiteURL().value_or(pluginsPage()));
}

void PluginsManagementModel::showInFinder(const Application &plugin)
{
    setSelectedApplicationPath(plugin.path());
    if (m_services.reveal)
        m_services.reveal(plugin.path());
}

void PluginsManagementModel::alert(const Alert &alert, std::function<void(const AlertOutcome &)> then)
{
    (m_presenter ? *m_presenter : AlertPresenter::shared()).show(alert, this, std::move(then));
}

void PluginsManagementModel::remove(const Application &plugin)
{
    setSelectedApplicationPath(plugin.path());
    Alert question {tr("Remove Plugin"), tr("Are you sure you want to delete “%1”?").arg(plugin.name()),
        {tr("Remove"), tr("Cancel")}};
    question.cancelButton = 1;
    const QString path = plugin.path();
    QPointer<PluginsManagementModel> self(this);
    alert(question, [self, path](const AlertOutcome &outcome) {
        if (!self || !self->m_store || outcome.response != alertFirstButtonReturn)
            return;
        // Found again by path: the list may have changed while the question was up.
        for (const Application &listed : self->m_store->applications()) {
            if (listed.path() == path) {
                self->m_store->remove(listed);
                break;
            }
        }
    });
}

void PluginsManagementModel::addPluginFromChosenFile(const QString &path)
{
    if (!m_store)
        return;
    const QString folder = QFileInfo(path).absolutePath();
    for (const Application &listed : m_store->applications()) {
        if (QFileInfo(listed.path()).absolutePath() == folder)
            return;
    }
    install(path);
}

bool PluginsManagementModel::handleDrop(const QList<QUrl> &urls)
{
    QStringList paths;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (paths.isEmpty())
        return false;
    installInOrder(paths);
    return true;
}

void PluginsManagementModel::installInOrder(QStringList paths)
{
    if (paths.isEmpty())
        return;
    // One after another: each install may ask a question, answered before the next begins.
    const QString path = paths.takeFirst();
    QPointer<PluginsManagementModel> self(this);
    install(path, [self, paths] {
        if (self)
            self->installInOrder(paths);
    });
}

void PluginsManagementModel::install(const QString &sourcePath, std::function<void()> done)
{
    const auto finish = [done] {
        if (done)
            done();
    };
    if (!m_store)
        return finish();
    const QString source = QDir::cleanPath(QFileInfo(sourcePath).absoluteFilePath());
    const QString destination = QDir(m_store->pluginsFolder()).filePath(QFileInfo(source).fileName());
    const auto warn = [this, finish](const QString &title, const QString &text) {
        alert(Alert {title, text, {}}, [finish](const AlertOutcome &) { finish(); });
    };

    // The same bundle, by canonical path: a link or a "..", not only the same text.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(destination).canonicalFilePath())
        return warn(tr("Plugin Already Installed"), tr("It looks like this plugin is already installed."));

    const std::optional<Application> plugin
        = Application::isBundle(source) ? Application::fromPath(source) : std::optional<Application>();
    if (plugin && !plugin->identifier().isEmpty() && m_services.isRunning && m_services.isRunning(*plugin))
        return warn(tr("Plugin Can’t Be Added"), tr("This plugin is running. Close it first and try again."));
    if (!plugin || !plugin->isQuillaryPlugin())
        return warn(tr("Warning"), tr("This file isn’t a Quillary plugin."));

    QPointer<PluginsManagementModel> self(this);
    confirmOverwrite(destination, [self, source, destination, finish, warn](bool proceed) {
        if (!self || !proceed || !self->m_store)
            return finish();
        if (!QDir().mkpath(self->m_store->pluginsFolder()))
            return warn(tr("Warning"), tr("The Plugins folder couldn’t be created."));
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink())
            return warn(tr("Warning"), tr("An item named “%1” is already in the Plugins folder.")
                                           .arg(QFileInfo(destination).fileName()));
        if (!move(source, destination))
            return warn(tr("Warning"), tr("“%1” couldn’t be moved into the Plugins folder.").arg(QFileInfo(source).fileName()));
        qCInfo(lcPlugins) << "Installed" << destination;
        // The folder's watch publishes the new list.
        finish();
    });
}

void PluginsManagementModel::confirmOverwrite(const QString &destination, std::function<void(bool)> then)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant show = defaults.value(showOverwriteAlertKey());
    const bool asks = !show.isValid() || show.toBool();
    const bool exists = QFileInfo::exists(destination) || QFileInfo(destination).isSymLink();
    if (!asks) {
        // The remembered answer: Replace replaces, Cancel cancels.
        const bool replace = defaults.value(shouldOverwriteKey()).toBool();
        if (replace && exists)
            removeItem(destination);
        return then(replace || !exists);
    }
    if (!exists)
        return then(true);
    Alert question {tr("A plugin with the same file name already exists."), tr("Do you want to replace the existing file?"),
        {tr("Replace"), tr("Cancel")}};
    question.showsSuppressionButton = true;
    question.cancelButton = 1;
    alert(question, [destination, then](const AlertOutcome &outcome) {
        const bool replace = outcome.response == alertFirstButtonReturn;
        if (replace)
            removeItem(destination);
        platform::UserDefaults &remembered = platform::UserDefaults::standard();
        remembered.setValue(showOverwriteAlertKey(), !outcome.suppressionButtonChecked);
        remembered.setValue(shouldOverwriteKey(), replace);
        then(replace);
    });
}

void PluginsManagementModel::update(const Application &plugin, std::function<void()> done)
{
    const auto finish = [done] {
        if (done)
            done();
    };
    setSelectedApplicationPath(plugin.path());
    const QString path = plugin.path();
    if (m_updatingApplicationPaths.contains(path) || !m_store || !m_updater)
        return finish();
    const auto fail = [this, finish](const Error &error) {
        alert(Alert {tr("Error"), error.localizedDescription(), {}}, [finish](const AlertOutcome &) { finish(); });
    };
    if (!m_store->isInPluginsFolder(path))
        return fail(pluginUpdaterError(PluginUpdaterError::unsupportedLocation, plugin.name()));
    if (m_services.isRunning && m_services.isRunning(plugin))
        return fail(pluginUpdaterError(PluginUpdaterError::pluginIsRunning, plugin.name()));
    if (!plugin.updateFeedURL())
        return fail(pluginUpdaterError(PluginUpdaterError::missingFeed, plugin.name()));

    m_updatingApplicationPaths.insert(path);
    Q_EMIT updatingApplicationPathsChanged();
    QPointer<PluginsManagementModel> self(this);
    m_updater->installUpdate(PluginUpdater::requestFor(plugin), [self, path, finish](const Result<void> &result) {
        if (!self)
            return;
        if (result) {
            self->finishUpdate(path);
            return finish();
        }
        self->m_updatingApplicationPaths.remove(path);
        Q_EMIT self->updatingApplicationPathsChanged();
        self->alert(Alert {tr("Error"), result.error().localizedDescription(), {}}, [finish](const AlertOutcome &) { finish(); });
    });
}

void PluginsManagementModel::finishUpdate(const QString &path)
{
    m_updatingApplicationPaths.remove(path);
    Q_EMIT updatingApplicationPathsChanged();
    if (m_updates) {
        QMap<QString, QString> table = m_updates->availableUpdateVersions();
        table.remove(path);
        m_updates->setAvailableUpdateVersions(table);
    }
    if (m_store)
        m_store->reloadInBackground();
}

void PluginsManagementModel::updateAll()
{
    QStringList paths;
    for (const Application &application : m_applications) {
        if (m_availableUpdateVersions.contains(application.path()))
            paths << application.path();
    }
    if (!paths.isEmpty())
        updateInOrder(paths);
}

void PluginsManagementModel::updateInOrder(QStringList paths)
{
    while (!paths.isEmpty()) {
        const QString path = paths.takeFirst();
        // Found again by path: an earlier update may have rescanned the list.
        const auto found = std::find_if(m_applications.begin(), m_applications.end(),
            [&](const Application &a) { return a.path() == path; });
        if (found == m_applications.end())
            continue;
        QPointer<PluginsManagementModel> self(this);
        update(*found, [self, paths] {
            if (self)
                self->updateInOrder(paths);
        });
        return;
    }
}

std::optional<QString> PluginsManagementModel::currentVersion(const Application &plugin) const
{
    if (!m_updates || !m_updates->isUpdatable(plugin) || m_updatingApplicationPaths.contains(plugin.path())
        || m_availableUpdateVersions.contains(plugin.path()))
        return std::nullopt;
    return plugin.shortVersion();
}
