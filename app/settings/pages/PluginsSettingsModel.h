#pragma once

#include "app/model/Application.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// What the Plugins tab shows and starts: the installed plug-ins, the selection, the versions
// and updates, and the operations on a plug-in. The page holds no logic of its own beyond
// layout, enabling and selection. The plug-ins management model implements this; until it
// does, InstalledPluginsModel lists the plug-ins the program reads and offers what needs no
// management (showing, the website, the plug-in's own settings). Main thread.
class PluginsSettingsModel : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QList<Application> applications() const = 0;
    const std::optional<QString> &selectedApplicationPath() const { return m_selectedApplicationPath; }
    void setSelectedApplicationPath(const std::optional<QString> &path);
    // The plug-in of the selected path; none without selection or when it is no longer listed.
    std::optional<Application> selectedApplication() const;

    // Per plug-in path, the newer version known.
    virtual QHash<QString, QString> availableUpdateVersions() const { return {}; }
    virtual QSet<QString> updatingApplicationPaths() const { return {}; }
    // The installed version, only for plug-ins that can be updated.
    virtual std::optional<QString> currentVersion(const Application &plugin) const;

    // Whether adding, removing and updating are offered (the management model's work).
    virtual bool canManagePlugins() const { return false; }
    virtual void addPluginFromOpenPanel() { }
    virtual void remove(const Application &plugin) { Q_UNUSED(plugin); }
    virtual void updateAll() { }
    virtual void update(const Application &plugin) { Q_UNUSED(plugin); }
    // Dropped files; answers whether the drop is taken.
    virtual bool handleDrop(const QList<QUrl> &urls)
    {
        Q_UNUSED(urls);
        return false;
    }

    virtual void showInFileManager(const Application &plugin);
    virtual void openWebsite(const Application &plugin);
    // The plug-in's own settings, when it has some.
    virtual void openPluginSettings(const Application &plugin) = 0;

    // The window (or a widget in it) whose page this model serves: its file chooser and
    // alerts stand over it.
    virtual void setWindow(QWidget *window);
    QWidget *window() const;

Q_SIGNALS:
    // Any of the lists or the selection changed.
    void changed();

private:
    std::optional<QString> m_selectedApplicationPath;
    QPointer<QWidget> m_window;
};

class PluginsManagementModel;
class PluginUpdater;
class WindowAlertPresenter;

// The Plugins tab over the plug-ins management model: installing, removing and updating
// with its questions and alerts, and the updates the update checks found.
class ManagedPluginsModel : public PluginsSettingsModel
{
    Q_OBJECT

public:
    using SettingsOpener = std::function<void(const Application &plugin)>;
    // Over the program's plug-in list and update checks, updating through a staging folder.
    explicit ManagedPluginsModel(SettingsOpener openSettings, QObject *parent = nullptr);
    // Over a given model (tests); it stays the caller's and must outlive this one.
    ManagedPluginsModel(PluginsManagementModel &model, SettingsOpener openSettings, QObject *parent = nullptr);
    ~ManagedPluginsModel() override;

    PluginsManagementModel &managementModel() const { return *m_model; }

    QList<Application> applications() const override;
    QHash<QString, QString> availableUpdateVersions() const override;
    QSet<QString> updatingApplicationPaths() const override;
    std::optional<QString> currentVersion(const Application &plugin) const override;

    bool canManagePlugins() const override { return true; }
    // The management model's alerts go over this window.
    void setWindow(QWidget *window) override;
    // A folder chooser (without a loop of its own) over the window; the chosen bundle is
    // installed once the chooser has closed, so that the install's alerts (a question
    // included) stand over the window, not over the closing chooser.
    void addPluginFromOpenPanel() override;
    void remove(const Application &plugin) override;
    void updateAll() override;
    void update(const Application &plugin) override;
    bool handleDrop(const QList<QUrl> &urls) override;
    void showInFileManager(const Application &plugin) override;
    void openWebsite(const Application &plugin) override;
    void openPluginSettings(const Application &plugin) override;

private:
    void follow();

    std::unique_ptr<PluginUpdater> m_updater;
    // Before the model that uses it, so that it goes after it.
    std::unique_ptr<WindowAlertPresenter> m_alerts;
    std::unique_ptr<PluginsManagementModel> m_ownModel;
    PluginsManagementModel *m_model;
    SettingsOpener m_openSettings;
};

// The plug-ins the program reads from its plug-ins folder (PluginApplicationsStore).
class InstalledPluginsModel : public PluginsSettingsModel
{
    Q_OBJECT

public:
    using SettingsOpener = std::function<void(const Application &plugin)>;
    explicit InstalledPluginsModel(SettingsOpener openSettings, QObject *parent = nullptr);

    QList<Application> applications() const override;
    void openPluginSettings(const Application &plugin) override;

private:
    SettingsOpener m_openSettings;
};
