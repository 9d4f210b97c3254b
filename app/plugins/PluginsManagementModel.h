#pragma once

#include "app/core/AlertPresenter.h"
#include "app/model/Application.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class PluginApplicationsStore;
class PluginUpdatesStore;
class PluginUpdater;

// The model behind the Plugins tab of the settings: the installed plug-ins sorted by name, the
// selection, the table of newer versions, the plug-ins being updated, and the tab's actions
// (install by drop or from a file chooser, remove, reveal, open the website, update one or
// all). No widgets: the tab is a view over it, and alerts go through the AlertPresenter.
//
// Plug-ins are known by their bundle path everywhere. Main thread only.
class PluginsManagementModel : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        // Whether a plug-in's program runs; the desktop's running programs by default.
        std::function<bool(const Application &plugin)> isRunning;
        // Opens a web address; reveals files in the file manager.
        std::function<void(const QUrl &url)> openURL;
        std::function<void(const QString &path)> reveal;
    };
    static Services defaultServices();

    PluginsManagementModel(PluginApplicationsStore &applications, PluginUpdatesStore &updates, PluginUpdater &updater,
        Services services = defaultServices(), QObject *parent = nullptr);
    ~PluginsManagementModel() override;

    // Where its alerts go: the presenter of the window the model serves, so that they stand
    // over that window whatever window is active when they come (a closing file chooser).
    // None: the shared presenter. It stays the caller's and must outlive its use here.
    void setAlertPresenter(AlertPresenter *presenter) { m_presenter = presenter; }

    // The plug-ins' page of the maker's web site.
    static QUrl pluginsPage();
    // User defaults of the overwrite question.
    static QString showOverwriteAlertKey() { return QStringLiteral("showActionFileOverwritingAlert"); }
    static QString shouldOverwriteKey() { return QStringLiteral("shouldOverwriteActionFile"); }

    const QList<Application> &applications() const { return m_applications; }
    const std::optional<QString> &selectedApplicationPath() const { return m_selectedApplicationPath; }
    void setSelectedApplicationPath(const std::optional<QString> &path);
    const QMap<QString, QString> &availableUpdateVersions() const { return m_availableUpdateVersions; }
    const QSet<QString> &updatingApplicationPaths() const { return m_updatingApplicationPaths; }

    std::optional<Application> selectedApplication() const;
    bool selectedApplicationHasWebsite() const;
    QUrl selectedApplicationWebsiteURL() const;
    void openWebsite(const Application &plugin);
    void showInFinder(const Application &plugin);

    // Asks "Remove Plugin"; Remove deletes the bundle (inside the plug-ins folder only).
    void remove(const Application &plugin);
    // A bundle chosen in the file chooser: nothing happens when its folder already holds a
    // listed plug-in; otherwise it is installed.
    void addPluginFromChosenFile(const QString &path);
    // Installs every local file of the drop, in order; false when none is a local file.
    bool handleDrop(const QList<QUrl> &urls);
    // Moves the bundle into the plug-ins folder after its checks (already installed, running,
    // not a plug-in, a file of the same name). `done` follows the last alert.
    void install(const QString &sourcePath, std::function<void()> done = {});

    // Updates the plug-in (its path is selected first); a plug-in whose update runs is only
    // selected. Failures are shown as alerts; `done` follows the end, the alert dismissed.
    void update(const Application &plugin, std::function<void()> done = {});
    // Updates every plug-in with a known newer version, one after another, in list order.
    void updateAll();
    // The version shown as up to date: none outside the plug-ins folder, without a feed,
    // while it updates, or while a newer version is known.
    std::optional<QString> currentVersion(const Application &plugin) const;

    void reloadApplications();

Q_SIGNALS:
    void applicationsChanged();
    void selectionChanged();
    void availableUpdateVersionsChanged();
    void updatingApplicationPathsChanged();

private:
    void alert(const Alert &alert, std::function<void(const AlertOutcome &)> then);
    void confirmOverwrite(const QString &destination, std::function<void(bool)> then);
    void finishUpdate(const QString &path);
    void updateInOrder(QStringList paths);
    void installInOrder(QStringList paths);
    void copyUpdates();

    QPointer<PluginApplicationsStore> m_store;
    QPointer<PluginUpdatesStore> m_updates;
    QPointer<PluginUpdater> m_updater;
    AlertPresenter *m_presenter = nullptr;
    Services m_services;
    QList<Application> m_applications;
    std::optional<QString> m_selectedApplicationPath;
    QMap<QString, QString> m_availableUpdateVersions;
    QSet<QString> m_updatingApplicationPaths;
};
