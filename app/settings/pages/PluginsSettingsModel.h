#pragma once

#include "app/model/Application.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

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

Q_SIGNALS:
    // Any of the lists or the selection changed.
    void changed();

private:
    std::optional<QString> m_selectedApplicationPath;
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
