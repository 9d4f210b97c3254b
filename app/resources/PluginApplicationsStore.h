#pragma once

#include "app/model/Application.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The installed plug-ins: the application bundles directly inside the data folder's "Plugins"
// folder (hidden ones and those in subfolders left out), in name order. Every bundle there
// counts, whether its property list declares a plug-in or not.
//
// The list is read on first use and replaced whole by reload() and reloadInBackground();
// applicationsChanged() follows every new list. Main thread only (the background scan hands
// its list to the main thread).
class PluginApplicationsStore : public QObject
{
    Q_OBJECT

public:
    // The store of the program's plug-ins folder.
    static PluginApplicationsStore &shared();

    explicit PluginApplicationsStore(QString pluginsFolder, QObject *parent = nullptr);
    ~PluginApplicationsStore() override;

    const QString &pluginsFolder() const { return m_pluginsFolder; }

    // The plug-ins, scanned now when they have not been read yet.
    QList<Application> applications();
    // Those of applications() that provide a resource kind (isQuillaryAction()).
    QList<Application> workspaceActionApplications();

    // Scans the folder now.
    void reload();
    // Scans the folder on the global queue and publishes the list on the main thread.
    void reloadInBackground();

    // The bundles in the folder (safe from any thread), and the references to those that are
    // bundles indeed.
    static QStringList bundlePaths(const QString &pluginsFolder);
    static QList<Application> applicationsAt(const QStringList &bundlePaths);

Q_SIGNALS:
    void applicationsChanged();

private:
    void publish(QList<Application> applications);

    QString m_pluginsFolder;
    QList<Application> m_applications;
    bool m_hasLoaded = false;
};
