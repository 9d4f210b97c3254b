#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusServiceWatcher;

// Watches the bus callers that wait for an answer and says when one leaves the bus, so that
// its calls can be dropped. A caller that left before its watch was in place is found too.
class CallerWatch : public QObject
{
    Q_OBJECT

public:
    CallerWatch(const QDBusConnection &connection, QObject *parent);

    // Watches the caller (a unique bus name) until it leaves or is forgotten.
    void watch(const QString &caller);
    // Stops watching the caller: nothing of it waits any more.
    void forget(const QString &caller);

Q_SIGNALS:
    // The caller left the bus; it is no longer watched.
    void left(const QString &caller);

private:
    void leave(const QString &caller);

    QDBusConnection m_connection;
    QDBusServiceWatcher *m_watcher;
};
