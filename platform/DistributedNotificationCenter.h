#pragma once

#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace platform {

// Tells other programs of the session what happened here, as distributed notifications
// do on the original platform: each notification is a D-Bus signal on the session bus,
// sent from the object path under the interface named after the bundle identifier, with
// the notification's name as the signal's member and its object as the one string
// argument. A notification with user info carries it as a second argument, a dictionary of
// variants (a{sv}). Delivery is immediate. Any process of the session may listen (match
// rule: interface and member); nothing secret goes out this way.
class DistributedNotificationCenter
{
public:
    // The centre of the program, on the session bus; made on first use.
    static DistributedNotificationCenter &defaultCenter();

    static QString defaultInterface();

    // A centre on the session bus, or on the named connection of this process (tests: a
    // second connection to a private bus stands for another program).
    DistributedNotificationCenter(QString objectPath, QString interface, QString connectionName = {});
    ~DistributedNotificationCenter();
    DistributedNotificationCenter(const DistributedNotificationCenter &) = delete;
    DistributedNotificationCenter &operator=(const DistributedNotificationCenter &) = delete;

    const QString &objectPath() const { return m_objectPath; }
    const QString &interface() const { return m_interface; }

    // Sends the signal; false (and one line in the log) when there is no session bus or
    // the name is not a valid member name. Safe from any thread.
    bool post(const QString &name, const QString &object) const;
    bool post(const QString &name, const QString &object, const QVariantMap &userInfo) const;

    // What an observer gets: the object (empty when the signal has none) and the user info
    // (empty without one; values that are not variants of plain types come as they were
    // sent).
    using Observer = std::function<void(const QString &object, const QVariantMap &userInfo)>;
    // Calls the observer, on the main thread, for every notification of the name that any
    // program of the session posts under this centre's interface (its own included), until the
    // context object is destroyed. False (one line in the log) without a session bus.
    bool addObserver(const QString &name, QObject *context, Observer observer) const;

    // Waits until the bus has taken everything this centre's connection sent so far (a call
    // answered by the bus comes after them), at most the time-out; false when it did not
    // answer in time. A program that posts and then quits calls it first.
    bool flush(std::chrono::milliseconds timeout) const;

private:
    QString m_objectPath;
    QString m_interface;
    QString m_connectionName;
};

} // namespace platform
