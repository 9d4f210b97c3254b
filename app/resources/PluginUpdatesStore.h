#pragma once

#include "app/model/Application.h"
#include "app/resources/ResourceDefaultsKey.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>

class PluginApplicationsStore;

// Which installed plug-ins have a newer release: the update feed of every plug-in that lies in
// the plug-ins folder and names a feed is checked whenever the plug-in list changes and every
// two hours, and the result is published whole as availableUpdateVersions() (plug-in path ->
// the newer version to show). Main thread only.
//
// A check reads all feeds at once; a forced check drops the one running (its answers are never
// published), a check that is not forced leaves a running one alone. Every check stores its
// date under "pluginsUpdatesLastRefreshDate".
class PluginUpdatesStore : public QObject
{
    Q_OBJECT

public:
    // The store over the program's plug-in list.
    static PluginUpdatesStore &shared();

    explicit PluginUpdatesStore(PluginApplicationsStore &applications, QObject *parent = nullptr);
    ~PluginUpdatesStore() override;

    static QString lastRefreshDateKey()
    {
        return ResourceDefaults::declaration(ResourceDefaultsKey::pluginsUpdatesLastRefreshDate).storedName();
    }

    const QMap<QString, QString> &availableUpdateVersions() const { return m_availableUpdateVersions; }
    // Replaces the table (the settings' updating takes an installed plug-in out of it).
    void setAvailableUpdateVersions(QMap<QString, QString> versions);
    int availableUpdateCount() const { return static_cast<int>(m_availableUpdateVersions.size()); }

    // Follows the plug-in list (a forced check at once and at every change) and starts the
    // timer; a second call does nothing.
    void start();
    bool hasStarted() const { return m_hasStarted; }
    void refresh(bool force);
    bool isRefreshing() const { return m_running.has_value(); }
    // Whether the last check is at least refreshInterval() old (or there was none).
    bool isRefreshDue() const;
    std::chrono::milliseconds refreshInterval() const { return m_refreshInterval; }
    void setRefreshInterval(std::chrono::milliseconds interval);

    // Whether the plug-in is checked: it lies inside the plug-ins folder (canonical paths,
    // whole components) and names an update feed.
    bool isUpdatable(const Application &application) const;

Q_SIGNALS:
    void availableUpdateVersionsChanged();

private:
    struct Check;
    QPointer<PluginApplicationsStore> m_applications;
    QMap<QString, QString> m_availableUpdateVersions;
    std::chrono::milliseconds m_refreshInterval {std::chrono::hours(2)};
    QTimer m_timer;
    bool m_hasStarted = false;
    quint64 m_generation = 0;
    std::optional<quint64> m_running;
    // The running check's requests live as long as this object: a check that is dropped ends
    // them with it.
    QPointer<QObject> m_checkRequests;
};
