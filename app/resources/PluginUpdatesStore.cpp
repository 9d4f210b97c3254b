/*
 * Gathers the plug-ins that can be updated, asks their feeds in parallel and publishes the newer
 * versions as one table once the last answer is in. start(), the timer and changes of the plug-in
 * list all lead to refresh(), which copies what it needs from the list before sending requests.
 * Each check has its own generation number and a shared Check that collects its answers. m_running
 * holds the number of the check whose answers count, and is empty when none runs.
 */
#include "app/resources/PluginUpdatesStore.h"

#include "app/resources/PluginApplicationsStore.h"
#include "app/resources/PluginUpdateFeedReader.h"

#include <memory>

PluginUpdatesStore &PluginUpdatesStore::shared()
{
    // Never deleted, so the timer and connections are not torn down while static objects are
    // destroyed at exit.
    static auto *store = new PluginUpdatesStore(PluginApplicationsStore::shared());
    return *store;
}

PluginUpdatesStore::PluginUpdatesStore(PluginApplicationsStore &applications, QObject *parent)
    : QObject(parent)
    , m_applications(&applications)
{
    m_timer.setInterval(m_refreshInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { refresh(true); });
}

PluginUpdatesStore::~PluginUpdatesStore() = default;

void PluginUpdatesStore::setAvailableUpdateVersions(QMap<QString, QString> versions)
{
    // An unchanged table emits no signal, so a periodic check that finds the same versions does
    // not disturb listeners.
    if (versions == m_availableUpdateVersions)
        return;
    m_availableUpdateVersions = std::move(versions);
    Q_EMIT availableUpdateVersionsChanged();
}

void PluginUpdatesStore::setRefreshInterval(std::chrono::milliseconds interval)
{
    m_refreshInterval = interval;
    // On a running timer this also restarts the wait with the new interval.
    m_timer.setInterval(interval);
}

void PluginUpdatesStore::start()
{
    if (m_hasStarted)
        return;
    m_hasStarted = true;
    if (m_applications) {
        connect(m_applications, &PluginApplicationsStore::applicationsChanged, this, [this] { refresh(true); });
        refresh(true);
    }
    m_timer.start();
    // After the forced check above this does nothing, as that check is running or has just stored
    // its date.
    if (isRefreshDue())
        refresh(false);
}

bool PluginUpdatesStore::isRefreshDue() const
{
    const QDateTime last = QDateTime::fromString(
        ResourceDefaults::setting(ResourceDefaultsKey::pluginsUpdatesLastRefreshDate).toText().value_or(QString()),
        Qt::ISODateWithMs);
    if (!last.isValid())
        return true;
    // With the two-hour interval, a check 7,199,999 ms ago is not due and one 7,200,000 ms ago is.
    return last.msecsTo(QDateTime::currentDateTimeUtc()) >= m_refreshInterval.count();
}

bool PluginUpdatesStore::isUpdatable(const Application &application) const
{
    return m_applications && m_applications->isInPluginsFolder(application.path())
        && application.updateFeedURL().has_value();
}

struct PluginUpdatesStore::Check
{
    quint64 generation = 0;
    int pending = 0;
    QMap<QString, QString> found;
};

void PluginUpdatesStore::refresh(bool force)
{
    if (m_running && !force)
        return;
    struct Candidate
    {
        QString path;
        std::optional<QString> version;
        std::optional<QString> build;
        QUrl feed;
    };
    QList<Candidate> candidates;
    if (m_applications) {
        for (const Application &application : m_applications->applications()) {
            if (!isUpdatable(application))
                continue;
            candidates.append({application.path(), application.shortVersion(), application.bundleVersion(),
                *application.updateFeedURL()});
        }
    }
    // Stored when the check begins, even without candidates, so a check whose feeds fail still
    // counts as done.
    ResourceDefaults::setting(ResourceDefaultsKey::pluginsUpdatesLastRefreshDate)
        .setValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));

    // A new generation: answers of the check before are dropped when they come.
    const quint64 generation = ++m_generation;
    delete m_checkRequests;
    if (candidates.isEmpty()) {
        m_running.reset();
        setAvailableUpdateVersions({});
        return;
    }
    m_running = generation;
    m_checkRequests = new QObject(this);
    auto check = std::make_shared<Check>();
    check->generation = generation;
    // Set to the full count before the first request, so an answer that came during the loop could
    // not finish the check early.
    check->pending = static_cast<int>(candidates.size());
    for (const Candidate &candidate : candidates) {
        PluginUpdateFeedReader::availableUpdateVersion(candidate.feed, candidate.version, candidate.build, m_checkRequests,
            [this, check, path = candidate.path](const std::optional<QString> &version) {
                if (version)
                    check->found.insert(path, *version);
                // A feed without a newer version counts down too. With three candidates the first
                // two answers leave 2 and 1 and return; the third leaves 0 and publishes.
                if (--check->pending > 0 || m_running != check->generation)
                    return;
                // Cleared before publishing, so listeners to the signal already see isRefreshing()
                // as false.
                m_running.reset();
                setAvailableUpdateVersions(check->found);
            });
    }
}
