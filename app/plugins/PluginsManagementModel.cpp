/*
 * Shows the plug-ins of one store as list rows, joined with the newer versions held by a second
 * store, and runs the operations on them. Signals from the stores lead to reloadApplications() and
 * copyUpdates(), which bring the rows and the version table up to date; data() answers from those
 * and from the set of paths being updated. Operations that may have to ask or wait go on in
 * callbacks, so they carry bundle paths and look the plug-in up again, since rows can move
 * meanwhile. A queued install or update starts when the one before it reports its end, failed or
 * not.
 */
#include "app/plugins/PluginsManagementModel.h"

#include "app/core/App.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/plugins/Logging.h"
#include "app/plugins/PluginUpdater.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdatesStore.h"
#include "platform/Async.h"
#include "platform/FileManagerReveal.h"
#include "platform/FileSwap.h"
#include "platform/FileTree.h"
#include "platform/UrlOpener.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>

#include <algorithm>
#include <utility>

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
    // Any failure but a crossing of file systems ends here, a taken destination included: copying
    // would not help, and what stands there must stay.
    if (!renamed.error().is(platform::FileSwap::Failure::crossDevice))
        return false;
    // For a destination "/p/Plugins/Foo" the copy is built at "/p/Plugins/.install-" plus six
    // random characters plus "/Foo". QTemporaryDir deletes the folder when it goes out of scope,
    // which cleans up on every return below; after the final rename it is empty by then.
    QTemporaryDir staging(QFileInfo(to).absolutePath() + QStringLiteral("/.install-XXXXXX"));
    if (!staging.isValid())
        return false;
    const QString staged = staging.filePath(QFileInfo(to).fileName());
    if (const auto copied = platform::FileTree::copy(from, staged); !copied) {
        qCWarning(lcPlugins) << "Could not copy" << from << "into the Plugins folder:" << copied.error().localizedDescription();
        return false;
    }
    // Compared before the rename, because the source is deleted afterwards and the copy is then
    // what remains of the bundle.
    if (!platform::FileTree::matches(from, staged)) {
        qCWarning(lcPlugins) << "The copy of" << from << "differs from it";
        return false;
    }
    if (!platform::FileSwap::moveNoReplace(staged, to))
        return false;
    const QFileInfo source(from);
    // isDir() follows links, so a link to a folder needs the extra test: the link itself is
    // removed, not the contents of the folder it points to.
    const bool removed = source.isDir() && !source.isSymLink() ? QDir(from).removeRecursively() : QFile::remove(from);
    if (!removed)
        qCWarning(lcPlugins) << "Installed" << to << "but could not remove" << from;
    // A source that could not be removed still counts as success, since the bundle is complete at
    // its destination; the leftover is only logged.
    return true;
}

// Deletes a folder with its contents, or a single file. A link, even one to a folder, goes as a
// file, so its target stays. No result is returned; install() looks at the destination again
// before it moves anything there.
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
    // The entries are matched by position to the fields of Services: isRunning, openURL, reveal,
    // configure. Reordering either side alone would pair a function with the wrong field or fail
    // to compile.
    return {
        [](const Application &plugin) { return PluginUpdater::isPluginRunning(plugin); },
        [](const QUrl &url) { (void)platform::UrlOpener::open(url); },
        [](const QString &path) { platform::FileManagerReveal::showItems({QUrl::fromLocalFile(path)}); },
        [](const Application &plugin) { App::shared().configurePlugin(plugin); },
    };
}

QUrl PluginsManagementModel::pluginsPage()
{
    return QUrl(QStringLiteral("https://www.kivora.com/quillary/plugins"));
}

PluginsManagementModel::PluginsManagementModel(Services services, QObject *parent)
    // The updater is the model's child, so it goes after the model's answers are cut off.
    : PluginsManagementModel(PluginApplicationsStore::shared(), PluginUpdatesStore::shared(),
          *new PluginUpdater(PluginUpdater::defaultStagingFolder()), std::move(services), parent)
{
    // The updater was created without a parent, as the model did not exist yet when the arguments
    // were evaluated. From here the model owns it and deletes it with its other children.
    m_updater->setParent(this);
}

PluginsManagementModel::PluginsManagementModel(PluginApplicationsStore &applications, PluginUpdatesStore &updates,
    PluginUpdater &updater, Services services, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(&applications)
    , m_updates(&updates)
    , m_updater(&updater)
    , m_services(std::move(services))
{
    // Connected before the first load, which is then done by hand: a store that already holds its
    // list need not signal again for the rows to fill.
    connect(&applications, &PluginApplicationsStore::applicationsChanged, this, &PluginsManagementModel::reloadApplications);
    connect(&updates, &PluginUpdatesStore::availableUpdateVersionsChanged, this, &PluginsManagementModel::copyUpdates);
    reloadApplications();
}

PluginsManagementModel::~PluginsManagementModel() = default;

void PluginsManagementModel::setAlertPresenter(std::unique_ptr<AlertPresenter> presenter)
{
    m_presenter = std::move(presenter);
}

// Builds a row from the plug-in as it is now. Whether it is updatable comes from the updates store
// and is false once that store is gone; the other answers come from the plug-in itself.
PluginsManagementModel::Row PluginsManagementModel::rowFor(const Application &plugin) const
{
    // Each property reads the kept information list once; the row keeps only the answers.
    Row row;
    row.plugin = plugin;
    row.providesAction = plugin.isQuillaryAction();
    row.providesCommand = plugin.isQuillaryCommand();
    row.canEditGlobalConfiguration = plugin.canEditGlobalConfiguration();
    row.updatable = m_updates && m_updates->isUpdatable(plugin);
    row.website = plugin.websiteURL();
    row.shortVersion = plugin.shortVersion();
    return row;
}

// Decides whether reloadApplications() has to announce a kept row as changed, so a field added to
// Row that the tab shows belongs here too. Icons are compared by cache key, not by pixels: an icon
// loaded again may count as different, which costs one repaint.
bool PluginsManagementModel::Row::showsTheSameAs(const Row &other) const
{
    return plugin.path() == other.plugin.path() && plugin.name() == other.plugin.name()
        && plugin.icon().cacheKey() == other.plugin.icon().cacheKey() && providesAction == other.providesAction
        && providesCommand == other.providesCommand && canEditGlobalConfiguration == other.canEditGlobalConfiguration
        && updatable == other.updatable && website == other.website && shortVersion == other.shortVersion;
}

// For a listed plug-in the answers are those kept at the last reload, not read afresh. The row is
// returned as a copy, so it stays valid if the list changes afterwards.
PluginsManagementModel::Row PluginsManagementModel::listedOrRead(const Application &plugin) const
{
    const int row = rowOf(plugin.path());
    return row >= 0 ? m_rows.at(row) : rowFor(plugin);
}

// A linear search that gives the first match, so when a path is listed twice the upper row stands
// for it.
int PluginsManagementModel::rowOf(const QString &path) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).plugin.path() == path)
            return i;
    }
    return -1;
}

QList<Application> PluginsManagementModel::applications() const
{
    QList<Application> plugins;
    plugins.reserve(m_rows.size());
    for (const Row &row : m_rows)
        plugins.append(row.plugin);
    return plugins;
}

void PluginsManagementModel::copyUpdates()
{
    const QMap<QString, QString> table = m_updates ? m_updates->availableUpdateVersions() : QMap<QString, QString>();
    if (table == m_availableUpdateVersions)
        return;
    // The new table is in place before any signal goes out, because views answer dataChanged by
    // calling data(), which reads it. The old one is kept to find the rows that differ.
    const QMap<QString, QString> before = std::exchange(m_availableUpdateVersions, table);
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString &path = m_rows.at(i).plugin.path();
        // value() gives an empty string for an absent path, so a version that appears, goes or
        // changes is caught by one comparison: "1.2" before and no entry now compares "1.2" with
        // "" and announces the row.
        if (before.value(path) != table.value(path))
            Q_EMIT dataChanged(index(i), index(i));
    }
    Q_EMIT availableUpdateVersionsChanged();
}

void PluginsManagementModel::reloadApplications()
{
    QList<Application> sorted = m_store ? m_store->applications() : QList<Application>();
    // Names are ordered by the rules of the locale without regard to case. The sort is stable, so
    // plug-ins with equal names keep the store's order and do not swap rows at each reload.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sorted.begin(), sorted.end(),
        [&](const Application &a, const Application &b) { return collator.compare(a.name(), b.name()) < 0; });

    // The rows of plug-ins no longer listed go first; then each position takes its plug-in:
    // the row already there, a kept row moved up to it, or a new row.
    QSet<QString> listed;
    for (const Application &plugin : std::as_const(sorted))
        listed.insert(plugin.path());
    // Runs from the end so that a removal does not shift the rows still to be visited.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (listed.contains(m_rows.at(i).plugin.path()))
            continue;
        // Here and below, each change of m_rows stands between its begin and end call; Qt needs
        // the pair to keep views and persistent indexes, such as a view's selection, in step.
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
    for (int i = 0; i < sorted.size(); ++i) {
        Row fresh = rowFor(sorted.at(i));
        int found = -1;
        // Rows before i already hold their final plug-ins, so the search starts at i. That also
        // lets a path listed twice take two rows instead of finding its first one again.
        for (int j = i; j < m_rows.size() && found < 0; ++j) {
            if (m_rows.at(j).plugin.path() == fresh.plugin.path())
                found = j;
        }
        if (found < 0) {
            beginInsertRows({}, i, i);
            m_rows.insert(i, std::move(fresh));
            endInsertRows();
            continue;
        }
        if (found != i) {
            // The row moves up, so the destination is simply i. With rows B, C, A and the new
            // order A, B, C, step 0 finds A at 2 and moves it before row 0; steps 1 and 2 then
            // find B and C in place.
            beginMoveRows({}, found, found, {}, i);
            m_rows.move(found, i);
            endMoveRows();
        }
        // Compared before the assignment, which moves out of the fresh row and overwrites the old
        // one.
        const bool same = m_rows.at(i).showsTheSameAs(fresh);
        // The fresh reference in any case: operations act on the plug-in as now listed.
        m_rows[i] = std::move(fresh);
        if (!same)
            Q_EMIT dataChanged(index(i), index(i));
    }
    // The same plug-in listed twice (in both folders) leaves a row of its path behind.
    if (m_rows.size() > sorted.size()) {
        // With rows p, p, q and a new list p, q, the loop moves q up to row 1 and leaves the
        // second p at row 2; this cuts rows 2 to 2.
        beginRemoveRows({}, int(sorted.size()), int(m_rows.size()) - 1);
        m_rows.resize(sorted.size());
        endRemoveRows();
    }
    // The selection is kept by path, so it survives a change of row; it is cleared when its
    // plug-in is no longer listed.
    const bool stillListed = m_selectedApplicationPath && rowOf(*m_selectedApplicationPath) >= 0;
    setSelectedApplicationPath(stillListed ? m_selectedApplicationPath : std::nullopt);
    // Done last, so that a changed version table is announced on the rows as they now stand.
    copyUpdates();
}

int PluginsManagementModel::rowCount(const QModelIndex &parent) const
{
    // A row has no children: the list is flat, and a valid parent has to give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PluginsManagementModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid indexes, those of another model, rows out of range and indexes with a
    // parent, so the row can be used below without a further check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const QString &path = row.plugin.path();
    switch (role) {
    case Qt::DisplayRole:
        return row.plugin.name();
    case Qt::DecorationRole:
        return row.plugin.icon();
    case PathRole:
        return path;
    case KindsRole: {
        QStringList kinds;
        if (row.providesAction)
            kinds.append(tr("Action"));
        if (row.providesCommand)
            kinds.append(tr("Command"));
        return kinds;
    }
    case TrailingKindRole:
        return QVariant::fromValue(trailing(row));
    case TrailingRole:
        switch (trailing(row)) {
        case Trailing::updating:
            return tr("Updating…");
        case Trailing::update:
            return tr("Update available");
        case Trailing::version:
            return currentVersion(row).value_or(QString());
        case Trailing::nothing:
            return QString();
        }
        return QString();
    case AvailableVersionRole:
        return m_availableUpdateVersions.value(path);
    case CanEditGlobalConfigurationRole:
        return row.canEditGlobalConfiguration;
    // Joins the name, the kinds and the trailing text through the other roles, so that what is
    // read aloud matches what is shown: "Timer, Action, 1.2" for an up-to-date action, and no
    // trailing part when that text is empty.
    case Qt::AccessibleTextRole: {
        QStringList parts {row.plugin.name()};
        parts.append(data(index, KindsRole).toStringList());
        if (const QString shown = data(index, TrailingRole).toString(); !shown.isEmpty())
            parts.append(shown);
        return parts.join(QStringLiteral(", "));
    }
    case Qt::ToolTipRole:
        // A known newer version comes before the installed one. The tooltip is empty when neither
        // applies, as for a plug-in that cannot be updated and has no entry in the table.
        if (const QString version = m_availableUpdateVersions.value(path); !version.isEmpty())
            return tr("Version %1 is available online.", "Help shown for a plugin update badge.").arg(version);
        if (const auto installed = currentVersion(row))
            return tr("Installed version %1.", "Help shown for the installed plugin version badge.").arg(*installed);
        return {};
    default:
        return {};
    }
}

QHash<int, QByteArray> PluginsManagementModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(PathRole, "path");
    names.insert(KindsRole, "kinds");
    names.insert(TrailingKindRole, "trailingKind");
    names.insert(TrailingRole, "trailing");
    names.insert(AvailableVersionRole, "availableVersion");
    names.insert(CanEditGlobalConfigurationRole, "canEditGlobalConfiguration");
    return names;
}

Qt::ItemFlags PluginsManagementModel::flags(const QModelIndex &index) const
{
    // Set for the invalid index too, which stands for the empty area below the rows, so a drop
    // there or on an empty list is accepted.
    return QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
}

QStringList PluginsManagementModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list")};
}

bool PluginsManagementModel::canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const
{
    // One local file is enough to accept a mixed drop; handleDrop() leaves out the other
    // addresses.
    return data && data->hasUrls() && std::ranges::any_of(data->urls(), [](const QUrl &url) { return url.isLocalFile(); });
}

bool PluginsManagementModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
    const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    // The drop position is not used, since rows are ordered by name.
    return handleDrop(data->urls());
}

Qt::DropActions PluginsManagementModel::supportedDropActions() const
{
    // The drag's source is told of a copy, so it has no cause to delete the file itself; the move
    // is done by install().
    return Qt::CopyAction;
}

PluginsManagementModel::Trailing PluginsManagementModel::trailing(const Row &row) const
{
    // The order is the precedence: a plug-in being updated normally still has its newer version in
    // the table, and must show "Updating…" rather than "Update available".
    if (m_updatingApplicationPaths.contains(row.plugin.path()))
        return Trailing::updating;
    if (m_availableUpdateVersions.contains(row.plugin.path()))
        return Trailing::update;
    return currentVersion(row) ? Trailing::version : Trailing::nothing;
}

void PluginsManagementModel::rowChanged(const QString &path)
{
    if (const int row = rowOf(path); row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

void PluginsManagementModel::setSelectedApplicationPath(const std::optional<QString> &path)
{
    // Without this test every reload would signal a selection change, as reloadApplications() sets
    // the selection each time.
    if (path == m_selectedApplicationPath)
        return;
    m_selectedApplicationPath = path;
    Q_EMIT selectionChanged();
}

// Looked up by path at each call, so the plug-in returned is the one from the latest reload.
std::optional<Application> PluginsManagementModel::selectedApplication() const
{
    const int row = m_selectedApplicationPath ? rowOf(*m_selectedApplicationPath) : -1;
    return row >= 0 ? std::optional<Application>(m_rows.at(row).plugin) : std::nullopt;
}

bool PluginsManagementModel::selectedApplicationHasWebsite() const
{
    const int row = m_selectedApplicationPath ? rowOf(*m_selectedApplicationPath) : -1;
    return row >= 0 && m_rows.at(row).website.has_value();
}

bool PluginsManagementModel::selectedApplicationHasSettings() const
{
    const int row = m_selectedApplicationPath ? rowOf(*m_selectedApplicationPath) : -1;
    return row >= 0 && m_rows.at(row).canEditGlobalConfiguration;
}

QUrl PluginsManagementModel::selectedApplicationWebsiteURL() const
{
    const int row = m_selectedApplicationPath ? rowOf(*m_selectedApplicationPath) : -1;
    // The general plug-ins page stands in both when nothing listed is selected and when the
    // selected plug-in names no website.
    return row >= 0 ? m_rows.at(row).website.value_or(pluginsPage()) : pluginsPage();
}

void PluginsManagementModel::openWebsite(const Application &plugin)
{
    if (m_services.openURL)
        m_services.openURL(listedOrRead(plugin).website.value_or(pluginsPage()));
}

void PluginsManagementModel::showInFileManager(const Application &plugin)
{
    setSelectedApplicationPath(plugin.path());
    if (m_services.reveal)
        m_services.reveal(plugin.path());
}

void PluginsManagementModel::openPluginSettings(const Application &plugin)
{
    // Tested before the selection changes, so the call has no effect at all for a plug-in without
    // settings.
    if (!listedOrRead(plugin).canEditGlobalConfiguration)
        return;
    setSelectedApplicationPath(plugin.path());
    if (m_services.configure)
        m_services.configure(plugin);
}

// The presenter is chosen at each call, so one set later serves the alerts that follow.
void PluginsManagementModel::alert(const Alert &alert, std::function<void(const AlertOutcome &)> then)
{
    // The model is the answer's context: an answer that comes after it has gone is dropped.
    (m_presenter ? *m_presenter : AlertPresenter::shared()).show(alert, this, std::move(then));
}

void PluginsManagementModel::remove(const Application &plugin)
{
    setSelectedApplicationPath(plugin.path());
    Alert question {tr("Remove Plugin"), tr("Are you sure you want to delete “%1”?").arg(plugin.name()),
        {tr("Remove"), tr("Cancel")}};
    // Counted from zero: button 1 is Cancel, after Remove at 0.
    question.cancelButton = 1;
    // The answer comes later, so the path is captured, not the plug-in, whose reference may no
    // longer hold by then.
    const QString path = plugin.path();
    alert(question, [this, path](const AlertOutcome &outcome) {
        if (!m_store || outcome.response != alertFirstButtonReturn)
            return;
        // Found again by path: the list may have changed while the question was up.
        for (const Application &listed : m_store->applications()) {
            if (listed.path() == path) {
                m_store->remove(listed);
                // Leaving at once also means that the loop does not go on over a list the removal
                // may have changed.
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
        // The folders are compared as text. A file reached through a link to the Plugins folder
        // passes here and is stopped in install(), which compares canonical paths.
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
    // True means that the installs were started, not that they succeeded; the first may already be
    // waiting for an answer.
    installInOrder(paths);
    return true;
}

// Takes the first path and hands the rest to the callback: with A, B, C it installs A and keeps B,
// C for later. As install() calls its callback on failure and on Cancel too, one bad file does not
// hold up the others.
void PluginsManagementModel::installInOrder(QStringList paths)
{
    if (paths.isEmpty())
        return;
    // One after another: each install may ask a question, answered before the next begins.
    const QString path = paths.takeFirst();
    install(path, platform::whileAlive(this, [this, paths] { installInOrder(paths); }));
}

void PluginsManagementModel::install(const QString &sourcePath, std::function<void()> done)
{
    // Each way out of install() has to end in this call, directly or through warn(); a path that
    // skipped it would leave the rest of a drop waiting.
    const auto finish = [done] {
        if (done)
            done();
    };
    if (!m_store)
        return finish();
    // cleanPath() drops a trailing slash. Without it "/tmp/Foo/" would have an empty file name,
    // and the destination would be the Plugins folder itself instead of "Foo" inside it.
    const QString source = QDir::cleanPath(QFileInfo(sourcePath).absoluteFilePath());
    const QString destination = QDir(m_store->pluginsFolder()).filePath(QFileInfo(source).fileName());
    // Ends the install with an alert; the next one begins when the alert is answered, so alerts of
    // one drop do not pile up.
    const auto warn = [this, finish](const QString &title, const QString &text) {
        alert(Alert {title, text, {}}, [finish](const AlertOutcome &) { finish(); });
    };

    // The same bundle, by canonical path: a link or a "..", not only the same text.
    const QString canonicalSource = QFileInfo(source).canonicalFilePath();
    // The canonical path is empty for an item that does not exist. Without the first test a
    // missing source and a missing destination would compare equal and be reported as installed.
    if (!canonicalSource.isEmpty() && canonicalSource == QFileInfo(destination).canonicalFilePath())
        return warn(tr("Plugin Already Installed"), tr("It looks like this plugin is already installed."));

    const std::optional<Application> plugin
        = Application::isBundle(source) ? Application::fromPath(source) : std::optional<Application>();
    // A bundle without an identifier skips this check, as does a model given no isRunning service.
    if (plugin && !plugin->identifier().isEmpty() && m_services.isRunning && m_services.isRunning(*plugin))
        return warn(tr("Plugin Can’t Be Added"), tr("This plugin is running. Close it first and try again."));
    if (!plugin || !plugin->isQuillaryPlugin())
        return warn(tr("Warning"), tr("This file isn’t a Quillary plugin."));

    // Its question's answer comes only while the model lives (the alert's context).
    confirmOverwrite(destination, [this, source, destination, finish, warn](bool proceed) {
        // The store is tested again because it can be destroyed while the question is up; the
        // guarded pointer is then null.
        if (!proceed || !m_store)
            return finish();
        if (!QDir().mkpath(m_store->pluginsFolder()))
            return warn(tr("Warning"), tr("The Plugins folder couldn’t be created."));
        // Looked at once more after the question: the old item may not have been removable, or
        // another may have appeared meanwhile. exists() is false for a link whose target is gone,
        // hence the separate link test.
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

// Passes on whether the install may go ahead, having removed the old item if it is to be replaced.
// The callback runs before this returns when there is nothing to ask, and otherwise from the
// alert's answer.
void PluginsManagementModel::confirmOverwrite(const QString &destination, std::function<void(bool)> then)
{
    // The overwrite question's settings, "showActionFileOverwritingAlert" and
    // "shouldOverwriteActionFile".
    const bool asks = QuillaryDefaults::setting(QuillaryDefaultsKey::showActionFileOverwritingAlert).toBool();
    const bool exists = QFileInfo::exists(destination) || QFileInfo(destination).isSymLink();
    if (!asks) {
        // The remembered answer: Replace replaces, Cancel cancels.
        const bool replace = QuillaryDefaults::setting(QuillaryDefaultsKey::shouldOverwriteActionFile).toBool();
        if (replace && exists)
            removeItem(destination);
        // With nothing in the way the install proceeds whatever was remembered; with an item there
        // it proceeds if the remembered answer was Replace. A remembered Cancel therefore ends the
        // install without an alert.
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
        // Both settings are written at each answer, Cancel included. A ticked box stores false
        // here, and from then on the answer stored next is used in place of the question.
        QuillaryDefaults::setting(QuillaryDefaultsKey::showActionFileOverwritingAlert)
            .setValue(!outcome.suppressionButtonChecked);
        QuillaryDefaults::setting(QuillaryDefaultsKey::shouldOverwriteActionFile).setValue(replace);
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
    // A second request for a plug-in whose update is running ends at once instead of starting
    // another, and still calls back so that a queue goes on.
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

    // Marked before the updater starts, so that a result arriving straight away finds the mark to
    // clear.
    setUpdating(path, true);
    m_updater->installUpdate(PluginUpdater::requestFor(plugin),
        platform::whileAlive(this, [this, path, finish](const Result<void> &result) {
            if (result) {
                // The tables are put right before the callback, which may start the next update of
                // a queue.
                finishUpdate(path);
                return finish();
            }
            // Cleared before the alert is shown: the row offers the newer version again while the
            // message is up, since a failed update leaves its entry in the table.
            setUpdating(path, false);
            alert(Alert {tr("Error"), result.error().localizedDescription(), {}}, [finish](const AlertOutcome &) { finish(); });
        }));
}

void PluginsManagementModel::setUpdating(const QString &path, bool updating)
{
    // Makes the signals follow real changes. The set is altered before they go out, as data()
    // reads it to answer them.
    if (updating == m_updatingApplicationPaths.contains(path))
        return;
    if (updating)
        m_updatingApplicationPaths.insert(path);
    else
        m_updatingApplicationPaths.remove(path);
    rowChanged(path);
    Q_EMIT updatingApplicationPathsChanged();
}

void PluginsManagementModel::finishUpdate(const QString &path)
{
    setUpdating(path, false);
    if (m_updates) {
        // The store's table is edited as a copy and set back whole: after an update of a, {a: 2.0,
        // b: 1.1} becomes {b: 1.1}. The model's own table is not touched here; copyUpdates() takes
        // it over from the store.
        QMap<QString, QString> table = m_updates->availableUpdateVersions();
        table.remove(path);
        m_updates->setAvailableUpdateVersions(table);
    }
    // The row keeps the short version read before the update until the rescanned list reaches
    // reloadApplications().
    if (m_store)
        m_store->reloadInBackground();
}

void PluginsManagementModel::updateAll()
{
    // The paths are gathered before the first update begins, because each success takes an entry
    // out of the table. Newer versions found during the run wait for the next call.
    QStringList paths;
    for (const Row &row : std::as_const(m_rows)) {
        if (m_availableUpdateVersions.contains(row.plugin.path()))
            paths << row.plugin.path();
    }
    if (!paths.isEmpty())
        updateInOrder(paths);
}

void PluginsManagementModel::updateInOrder(QStringList paths)
{
    // Skips plug-ins that have gone, starts the first one still listed and returns; its callback
    // resumes with the rest. For A, B, C with B removed meanwhile, the callback of A passes over B
    // and starts C.
    while (!paths.isEmpty()) {
        const QString path = paths.takeFirst();
        // Found again by path: an earlier update may have rescanned the list.
        const int row = rowOf(path);
        if (row < 0)
            continue;
        update(m_rows.at(row).plugin, platform::whileAlive(this, [this, paths] { updateInOrder(paths); }));
        return;
    }
}

std::optional<QString> PluginsManagementModel::currentVersion(const Application &plugin) const
{
    return currentVersion(listedOrRead(plugin));
}

std::optional<QString> PluginsManagementModel::currentVersion(const Row &row) const
{
    const QString &path = row.plugin.path();
    // The same tests as in trailing() keep the two in agreement: a version is given just when
    // neither an update nor a newer version takes its place in the row.
    if (!row.updatable || m_updatingApplicationPaths.contains(path) || m_availableUpdateVersions.contains(path))
        return std::nullopt;
    return row.shortVersion;
}
