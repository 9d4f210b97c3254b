#include "app/resources/PluginApplicationsStore.h"

#include "app/model/AppPaths.h"
#include "platform/Async.h"
#include "platform/FileMonitor.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// Whether the plist of the bundle has a plug-in dictionary that declares a command or a
// resource kind: the test Application::isQuillaryPlugin() makes, without making a reference
// (which needs the main thread for its icon).
bool declaresPlugin(const QString &bundle)
{
    const auto list = platform::PropertyList::readFileKept(bundle + QStringLiteral("/Contents/Info.plist"));
    return list && list->typeId() == QMetaType::QVariantMap && PluginApplicationsStore::declaresPlugin(list->toMap());
}

// The bundles at any depth below the folder, never inside a bundle: a folder's own bundles
// first (name order), then those below its other subfolders, depth first. Hidden items count.
void collectSystemBundles(const QString &folder, QStringList &bundles, int depth)
{
    // A link loop, or a folder tree deeper than any real install, ends the walk.
    if (depth > 16)
        return;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    QStringList subfolders;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        if (Application::isBundle(path)) {
            if (declaresPlugin(path))
                bundles << path;
        } else if (!name.endsWith(QStringLiteral(".app"))) {
            subfolders << path;
        }
    }
    for (const QString &subfolder : subfolders)
        collectSystemBundles(subfolder, bundles, depth + 1);
}

QSet<QString> pathsOf(const QList<Application> &applications)
{
    QSet<QString> paths;
    for (const Application &application : applications)
        paths.insert(application.path());
    return paths;
}

QStringList scan(const QString &pluginsFolder, const QString &systemFolder)
{
    QStringList paths = PluginApplicationsStore::bundlePaths(pluginsFolder);
    // Each list is parsed here, off the main thread, once per version of its file: the main
    // thread's references and the rows' properties then find it parsed.
    for (const QString &path : std::as_const(paths))
        (void)platform::PropertyList::readFileKept(path + QStringLiteral("/Contents/Info.plist"));
    if (!systemFolder.isEmpty())
        paths << PluginApplicationsStore::systemBundlePaths(systemFolder);
    return paths;
}

} // namespace

PluginApplicationsStore &PluginApplicationsStore::shared()
{
    static auto *store = [] {
        auto *made = new PluginApplicationsStore(appPath(AppPath::pluginsFolder), systemPluginsFolder());
        made->startWatching();
        made->reloadInBackground();
        return made;
    }();
    return *store;
}

QString PluginApplicationsStore::systemPluginsFolder()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quillary/plugins"));
}

PluginApplicationsStore::PluginApplicationsStore(QString pluginsFolder, QString systemFolder, QObject *parent)
    : QObject(parent)
    , m_pluginsFolder(std::move(pluginsFolder))
    , m_systemFolder(std::move(systemFolder))
{
    m_throttle.setSingleShot(true);
    m_throttle.setInterval(100ms);
    connect(&m_throttle, &QTimer::timeout, this, [this] {
        if (m_watchedScanRunning) {
            m_watchedScanWaiting = true;
            return;
        }
        m_watchedScanRunning = true;
        reloadInBackground();
    });
}

PluginApplicationsStore::~PluginApplicationsStore() = default;

std::chrono::milliseconds PluginApplicationsStore::throttleInterval() const
{
    return m_throttle.intervalAsDuration();
}

void PluginApplicationsStore::setThrottleInterval(std::chrono::milliseconds interval)
{
    m_throttle.setInterval(interval);
}

void PluginApplicationsStore::startWatching()
{
    if (isWatching())
        return;
    for (const QString &folder : {m_pluginsFolder, m_systemFolder}) {
        if (folder.isEmpty())
            continue;
        auto monitor = std::make_unique<platform::FileMonitor>(folder);
        connect(monitor.get(), &platform::FileMonitor::changed, this, &PluginApplicationsStore::folderChanged);
        m_monitors.push_back(std::move(monitor));
    }
}

void PluginApplicationsStore::folderChanged()
{
    // A burst of notices (copying a bundle touches many files) restarts nothing: the first
    // starts the pause, and the scan after it sees everything the burst did.
    if (!m_throttle.isActive())
        m_throttle.start();
}

void PluginApplicationsStore::scanFinished()
{
    m_watchedScanRunning = false;
    if (m_watchedScanWaiting) {
        m_watchedScanWaiting = false;
        m_throttle.start();
    }
}

QStringList PluginApplicationsStore::bundlePaths(const QString &pluginsFolder)
{
    // Hidden entries are skipped by default; subfolders and bundles are never entered. Only
    // the names are read here: making the reference (applicationsAt) tests the bundle layout,
    // so a folder is not looked at twice.
    const QDir folder(pluginsFolder);
    QStringList paths;
    for (const QString &name : folder.entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::CaseSensitive, QDir::Name))
        paths << folder.filePath(name);
    return paths;
}

QStringList PluginApplicationsStore::systemBundlePaths(const QString &systemFolder)
{
    QStringList bundles;
    collectSystemBundles(systemFolder, bundles, 0);
    return bundles;
}

QList<Application> PluginApplicationsStore::applicationsAt(const QStringList &bundlePaths)
{
    QList<Application> applications;
    for (const QString &path : bundlePaths) {
        auto application = Application::fromPath(path);
        if (application && application->kind() == Application::Kind::Bundle)
            applications.append(std::move(*application));
    }
    return applications;
}

QList<Application> PluginApplicationsStore::applications()
{
    if (!m_hasLoaded)
        reload();
    return m_applications;
}

QList<Application> PluginApplicationsStore::workspaceActionApplications()
{
    QList<Application> providing = applications();
    providing.removeIf([](const Application &application) { return !application.isQuillaryAction(); });
    return providing;
}

void PluginApplicationsStore::reload()
{
    const quint64 generation = ++m_startedGeneration;
    const QStringList paths = scan(m_pluginsFolder, m_systemFolder);
    QList<Application> found = applicationsAt(paths);
    const QSet<QString> complete = pathsOf(found);
    publish(std::move(found), generation);
    watchIncomplete(paths, complete);
}

void PluginApplicationsStore::reloadInBackground()
{
    const quint64 generation = ++m_startedGeneration;
    // Only the folders are read off the main thread: references carry icons, which are made
    // on the main thread.
    platform::onFinished(platform::runAsync([folder = m_pluginsFolder, systemFolder = m_systemFolder] {
        return scan(folder, systemFolder);
    }),
        this, [this, generation](const QStringList &paths) {
            QList<Application> found = applicationsAt(paths);
            const QSet<QString> complete = pathsOf(found);
            publish(std::move(found), generation);
            watchIncomplete(paths, complete);
            scanFinished();
        });
}

void PluginApplicationsStore::watchIncomplete(const QStringList &paths, const QSet<QString> &complete)
{
    if (!isWatching())
        return;
    // What of each incomplete bundle exists now: the levels where its next files will arrive.
    QStringList wanted;
    const QString prefix = m_pluginsFolder + QLatin1Char('/');
    for (const QString &path : paths) {
        if (!path.startsWith(prefix) || path.indexOf(QLatin1Char('/'), prefix.size()) >= 0)
            continue;
        if (complete.contains(path))
            continue;
        for (const QString &part : {QString(), QStringLiteral("/Contents"), QStringLiteral("/Contents/Linux"),
                 QStringLiteral("/Contents/Info.plist")}) {
            const QFileInfo item(path + part);
            if (item.exists() && !item.isSymLink())
                wanted << item.filePath();
        }
    }
    bool added = false;
    std::map<QString, std::unique_ptr<platform::FileMonitor>> watches;
    for (const QString &path : std::as_const(wanted)) {
        if (auto kept = m_incompleteWatches.find(path); kept != m_incompleteWatches.end()) {
            watches.insert(std::move(*kept));
            continue;
        }
        auto monitor = std::make_unique<platform::FileMonitor>(path);
        connect(monitor.get(), &platform::FileMonitor::changed, this, &PluginApplicationsStore::folderChanged);
        watches.emplace(path, std::move(monitor));
        added = true;
    }
    m_incompleteWatches = std::move(watches);
    // What arrived between the scan and the new watch raised no notice: one more scan sees it.
    if (added)
        folderChanged();
}

void PluginApplicationsStore::publish(QList<Application> applications, quint64 generation)
{
    // A scan that began before the one whose list is shown read the folders earlier: its list
    // may hold a bundle removed since, or miss one added.
    if (generation < m_publishedGeneration)
        return;
    m_publishedGeneration = generation;
    m_hasLoaded = true;
    m_applications = std::move(applications);
    Q_EMIT applicationsChanged();
}

bool PluginApplicationsStore::declaresPlugin(const QVariantMap &infoPlist)
{
    const QVariant plugin = infoPlist.value(QStringLiteral("QuillaryPlugin"));
    if (plugin.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap info = plugin.toMap();
    const auto flag = [&](const char *key) {
        return Application::propertyListBool(info.value(QString::fromLatin1(key))).value_or(false);
    };
    return flag("IsCommand") || flag("IsQuillaryAction") || flag("IsAction");
}

bool PluginApplicationsStore::liesInside(const QString &path, const QString &folder)
{
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    const QString prefix = canonicalFolder.endsWith(QLatin1Char('/')) ? canonicalFolder : canonicalFolder + QLatin1Char('/');
    return canonicalPath.startsWith(prefix) && canonicalPath.size() > prefix.size();
}

bool PluginApplicationsStore::remove(const Application &application)
{
    auto found = std::find_if(m_applications.begin(), m_applications.end(),
        [&](const Application &listed) { return listed.isEqualTo(application); });
    if (found == m_applications.end())
        return false;
    // The bundle itself, not what a link in its place points at, and only inside our folder.
    const QFileInfo bundle(application.path());
    if (!bundle.isSymLink() && isInPluginsFolder(application.path()))
        QDir(application.path()).removeRecursively();
    m_applications.erase(found);
    Q_EMIT applicationsChanged();
    return true;
}
