/*
 * Learns of a departure in two ways that meet in leave(): the bus's unregistration signal, and the
 * reply to an ownership query sent after the watch is added. The watcher's own list of services is
 * the only record of who is watched. Both forgetting and leaving take the name off it, which
 * silences a query still under way.
 */
#include "app/scripting/CallerWatch.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

CallerWatch::CallerWatch(const QDBusConnection &connection, QObject *parent)
    : QObject(parent)
    , m_connection(connection)
    , m_watcher(new QDBusServiceWatcher(this))
{
    m_watcher->setConnection(m_connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &CallerWatch::leave);
}

void CallerWatch::watch(const QString &caller)
{
    // A caller already watched gets no second query.
    if (caller.isEmpty() || m_watcher->watchedServices().contains(caller))
        return;
    m_watcher->addWatchedService(caller);
    // A caller that left before the watch was in place is found by asking, after it.
    QDBusMessage query = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    query << caller;
    auto *pending = new QDBusPendingCallWatcher(m_connection.asyncCall(query), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this, pending, caller] {
        const QDBusPendingReply<bool> reply = *pending;
        pending->deleteLater();
        // A failed query proves nothing, so the caller stays watched; one already gone from the
        // list is not reported again.
        if (!reply.isError() && !reply.value() && m_watcher->watchedServices().contains(caller))
            leave(caller);
    });
}

void CallerWatch::forget(const QString &caller)
{
    m_watcher->removeWatchedService(caller);
}

void CallerWatch::leave(const QString &caller)
{
    // Removed before the signal, so a slot that watches the same name again is not undone.
    m_watcher->removeWatchedService(caller);
    Q_EMIT left(caller);
}
