#include "app/resources/PluginApplicationsStore.h"

#include "app/model/AppPaths.h"
#include "platform/Dispatch.h"

#include <QDir>
#include <QPointer>

PluginApplicationsStore &PluginApplicationsStore::shared()
{
    static auto *store = new PluginApplicationsStore(appPath(AppPath::pluginsFolder));
    return *store;
}

PluginApplicationsStore::PluginApplicationsStore(QString pluginsFolder, QObject *parent)
    : QObject(parent)
    , m_pluginsFolder(std::move(pluginsFolder))
{ }

PluginApplicationsStore::~PluginApplicationsStore() = default;

QStringList PluginApplicationsStore::bundlePaths(const QString &pluginsFolder)
{
    // Hidden entries are skipped by default; subfolders and bundles are never entered.
    const QDir folder(pluginsFolder);
    QStringList paths;
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (Application::isBundle(folder.filePath(name)))
            paths << folder.filePath(name);
    }
    return paths;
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
    publish(applicationsAt(bundlePaths(m_pluginsFolder)));
}

void PluginApplicationsStore::reloadInBackground()
{
    QPointer<PluginApplicationsStore> store(this);
    const QString folder = m_pluginsFolder;
    // Only the folder is listed off the main thread: references carry icons, which are made
    // on the main thread.
    platform::dispatchGlobal([store, folder] {
        const QStringList paths = bundlePaths(folder);
        platform::dispatchMain([store, paths] {
            if (store)
                store->publish(applicationsAt(paths));
        });
    });
}

void PluginApplicationsStore::publish(QList<Application> applications)
{
    m_hasLoaded = true;
    m_applications = std::move(applications);
    Q_EMIT applicationsChanged();
}
