#pragma once

#include "app/model/Application.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <map>
#include <memory>

namespace platform {
class FileMonitor;
}

// The installed plug-ins, from two places:
//
// - the data folder's "Plugins" folder: every application bundle directly inside it counts,
//   whether its property list declares a plug-in or not (hidden ones and those in subfolders
//   are left out);
// - the system-wide folder of the install prefix (share/quillary/plugins), read only: bundles
//   at any depth below it (never inside a bundle), hidden ones included, count only when their
//   plug-in dictionary declares a command or a resource kind.
//
// The list holds the first folder's plug-ins in name order, then the system folder's (a
// folder's own bundles before those of its subfolders, depth first). The same plug-in in both
// places is listed twice.
//
// The list is read on first use and replaced whole by reload() and reloadInBackground();
// applicationsChanged() follows every new list. Once watching, a change of either folder leads
// to a throttled background scan: at most one scan runs and one waits, however many changes
// arrive. A folder of the plug-ins folder named like a bundle that is not one yet (a slow copy,
// an archive unpacked in place: its files arrive after it) is watched too, with its Contents,
// Contents/Linux and Info.plist as they appear, until a scan finds it complete; a new watch
// brings one more scan, so nothing written before the watch began is missed. Scans that overlap (a direct reloadInBackground() beside a change-driven one) carry a
// generation number: a scan that started before the list now shown was scanned never replaces
// it. Main thread only (the background scans hand their lists to the main thread).
class PluginApplicationsStore : public QObject
{
    Q_OBJECT

public:
    // The store of the program's plug-ins folder and the system folder; it watches both and
    // makes its first scan in the background as soon as it is made.
    static PluginApplicationsStore &shared();
    // <install prefix>/share/quillary/plugins, beside the program's bin folder.
    static QString systemPluginsFolder();

    // A store that does not watch until startWatching(); an empty systemFolder has none.
    explicit PluginApplicationsStore(QString pluginsFolder, QString systemFolder = {}, QObject *parent = nullptr);
    ~PluginApplicationsStore() override;

    const QString &pluginsFolder() const { return m_pluginsFolder; }
    const QString &systemFolder() const { return m_systemFolder; }

    // The plug-ins, scanned now when they have not been read yet.
    QList<Application> applications();
    // Those of applications() that provide a resource kind (isQuillaryAction()).
    QList<Application> workspaceActionApplications();

    // Scans both folders now.
    void reload();
    // Scans both folders on the global queue and publishes the list on the main thread.
    void reloadInBackground();

    // Watches both folders from now on (the shared store does from its creation).
    void startWatching();
    bool isWatching() const { return !m_monitors.empty(); }
    // The pause that gathers a burst of changes into one scan: 100 ms.
    std::chrono::milliseconds throttleInterval() const;
    void setThrottleInterval(std::chrono::milliseconds interval);
    // The scans started so far, and the generation of the list shown (0 before the first).
    quint64 startedGeneration() const { return m_startedGeneration; }
    quint64 publishedGeneration() const { return m_publishedGeneration; }

    // Takes the plug-in off the list and publishes the list. Its bundle is deleted from disk
    // only when it lies inside the plug-ins folder (its canonical path, by whole components);
    // a plug-in elsewhere comes back with the next scan. False when the plug-in (by path) is
    // not listed; a failed deletion still takes it off the list.
    bool remove(const Application &application);

    // Whether a bundle's information list declares a command or a resource kind (the test of
    // Application::isQuillaryPlugin(), safe on any thread: no reference is made).
    static bool declaresPlugin(const QVariantMap &infoPlist);

    // Whether `path` lies inside `folder`: both made canonical, compared by whole path
    // components, never by text prefix ("/a/Plugins2/X.app" is not inside "/a/Plugins"). A
    // path that does not exist lies nowhere.
    static bool liesInside(const QString &path, const QString &folder);
    // Whether the plug-in lies inside this store's plug-ins folder.
    bool isInPluginsFolder(const QString &path) const { return liesInside(path, m_pluginsFolder); }

    // The folders of the plug-ins folder named like bundles, and the bundles of the system
    // folder that declare a command or a resource kind (both safe from any thread); the
    // references to those that are bundles indeed (main thread: references carry icons).
    static QStringList bundlePaths(const QString &pluginsFolder);
    static QStringList systemBundlePaths(const QString &systemFolder);
    static QList<Application> applicationsAt(const QStringList &bundlePaths);

Q_SIGNALS:
    void applicationsChanged();

private:
    void publish(QList<Application> applications, quint64 generation);
    void folderChanged();
    void scanFinished();

    QString m_pluginsFolder;
    QString m_systemFolder;
    QList<Application> m_applications;
    bool m_hasLoaded = false;
    quint64 m_startedGeneration = 0;
    quint64 m_publishedGeneration = 0;
    // The watches of the bundles not complete at the last scan.
    void watchIncomplete(const QStringList &paths, const QSet<QString> &complete);
    std::vector<std::unique_ptr<platform::FileMonitor>> m_monitors;
    std::map<QString, std::unique_ptr<platform::FileMonitor>> m_incompleteWatches;
    QTimer m_throttle;
    bool m_watchedScanRunning = false;
    bool m_watchedScanWaiting = false;
};
