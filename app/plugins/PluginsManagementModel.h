#pragma once

#include "app/core/AlertPresenter.h"
#include "app/model/Application.h"

#include <QAbstractListModel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class PluginApplicationsStore;
class PluginUpdatesStore;
class PluginUpdater;

// The model behind the Plugins tab of the settings: one row per installed plug-in, sorted by
// name, with the selection, the table of newer versions, the plug-ins being updated, and the
// tab's operations (install by drop or from a chosen file, remove, reveal, open the website or
// the plug-in's own settings, update one or all). No widgets: the tab is a view over it, and
// alerts go through the AlertPresenter.
//
// It follows the plug-in list and the update checks row by row: a plug-in that comes or goes
// inserts or removes its row, one whose bundle, newer version or update state changes changes
// its row; the model is never reset. A row keeps what the tab shows of its plug-in, read once
// when the list is published, so painting a row reads no file however large its information
// list.
//
// Plug-ins are known by their bundle path everywhere. Main thread only.
class PluginsManagementModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        PathRole = Qt::UserRole + 1,
        // The kinds the plug-in provides, as shown: "Action", "Command".
        KindsRole,
        // What the row's trailing end holds (Trailing), and its text.
        TrailingKindRole,
        TrailingRole,
        // The newer version known for the plug-in; empty when none.
        AvailableVersionRole,
        CanEditGlobalConfigurationRole,
    };
    enum class Trailing { nothing, version, update, updating };
    Q_ENUM(Trailing)

    struct Services
    {
        // Whether a plug-in's program runs; the desktop's running programs by default.
        std::function<bool(const Application &plugin)> isRunning;
        // Opens a web address; reveals files in the file manager.
        std::function<void(const QUrl &url)> openURL;
        std::function<void(const QString &path)> reveal;
        // Runs the plug-in to show its own settings; the program's plug-in runner by default.
        std::function<void(const Application &plugin)> configure;
    };
    static Services defaultServices();

    // The program's model: the shared plug-in list and update checks, updating through an
    // updater of its own in the default staging folder.
    explicit PluginsManagementModel(Services services = defaultServices(), QObject *parent = nullptr);
    // Over the given stores and updater, which stay the caller's.
    PluginsManagementModel(PluginApplicationsStore &applications, PluginUpdatesStore &updates, PluginUpdater &updater,
        Services services = defaultServices(), QObject *parent = nullptr);
    ~PluginsManagementModel() override;

    // Where its alerts go: the presenter of the window the model serves, so that they stand
    // over that window whatever window is active when they come (a closing file chooser).
    // None: the shared presenter.
    void setAlertPresenter(std::unique_ptr<AlertPresenter> presenter);

    // The plug-ins' page of the maker's web site.
    static QUrl pluginsPage();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Files dropped on the list install as handleDrop() does.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
        const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;

    // The plug-ins in row order; the plug-in of a row.
    QList<Application> applications() const;
    const Application &application(int row) const { return m_rows.at(row).plugin; }
    // The row of the plug-in with that path; -1 when none is listed.
    int rowOf(const QString &path) const;

    const std::optional<QString> &selectedApplicationPath() const { return m_selectedApplicationPath; }
    void setSelectedApplicationPath(const std::optional<QString> &path);
    const QMap<QString, QString> &availableUpdateVersions() const { return m_availableUpdateVersions; }
    const QSet<QString> &updatingApplicationPaths() const { return m_updatingApplicationPaths; }

    // The plug-in of the selected path; none without selection or when it is no longer listed.
    std::optional<Application> selectedApplication() const;
    bool selectedApplicationHasWebsite() const;
    // Whether the selected plug-in has settings of its own to open.
    bool selectedApplicationHasSettings() const;
    QUrl selectedApplicationWebsiteURL() const;
    void openWebsite(const Application &plugin);
    // Selects the plug-in and shows its bundle in the file manager.
    void showInFileManager(const Application &plugin);
    // Selects the plug-in and runs it to show its own settings; nothing for a plug-in without.
    void openPluginSettings(const Application &plugin);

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

    // Follows the plug-in list: rows of plug-ins that went are removed, those of new ones
    // inserted in name order, and kept ones changed where what they show changed.
    void reloadApplications();

Q_SIGNALS:
    void selectionChanged();
    void availableUpdateVersionsChanged();
    void updatingApplicationPathsChanged();

private:
    // What a row shows of its plug-in, read once from its information list.
    struct Row
    {
        Application plugin;
        bool providesAction = false;
        bool providesCommand = false;
        bool canEditGlobalConfiguration = false;
        bool updatable = false;
        std::optional<QUrl> website;
        std::optional<QString> shortVersion;

        bool showsTheSameAs(const Row &other) const;
    };
    Row rowFor(const Application &plugin) const;
    // The listed row of the plug-in's path, else one read now.
    Row listedOrRead(const Application &plugin) const;
    Trailing trailing(const Row &row) const;
    std::optional<QString> currentVersion(const Row &row) const;
    void rowChanged(const QString &path);

    void alert(const Alert &alert, std::function<void(const AlertOutcome &)> then);
    void confirmOverwrite(const QString &destination, std::function<void(bool)> then);
    void finishUpdate(const QString &path);
    void updateInOrder(QStringList paths);
    void installInOrder(QStringList paths);
    void copyUpdates();
    void setUpdating(const QString &path, bool updating);

    QPointer<PluginApplicationsStore> m_store;
    QPointer<PluginUpdatesStore> m_updates;
    QPointer<PluginUpdater> m_updater;
    std::unique_ptr<AlertPresenter> m_presenter;
    Services m_services;
    QList<Row> m_rows;
    std::optional<QString> m_selectedApplicationPath;
    QMap<QString, QString> m_availableUpdateVersions;
    QSet<QString> m_updatingApplicationPaths;
};
