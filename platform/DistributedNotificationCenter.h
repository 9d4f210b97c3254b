#pragma once

#include <QString>

#include <memory>

namespace platform {

// Tells other programs of the session what happened here, as distributed notifications
// do on the original platform: each notification is a D-Bus signal on the session bus,
// sent from the object path under the interface named after the bundle identifier, with
// the notification's name as the signal's member and its object as the one string
// argument. There is no user info, and delivery is immediate. Any process of the session
// may listen (match rule: interface and member); nothing secret goes out this way.
class DistributedNotificationCenter
{
public:
    // The centre of the program, on the session bus; made on first use.
    static DistributedNotificationCenter &defaultCenter();

    static QString defaultInterface();

    DistributedNotificationCenter(QString objectPath, QString interface);
    ~DistributedNotificationCenter();
    DistributedNotificationCenter(const DistributedNotificationCenter &) = delete;
    DistributedNotificationCenter &operator=(const DistributedNotificationCenter &) = delete;

    const QString &objectPath() const { return m_objectPath; }
    const QString &interface() const { return m_interface; }

    // Sends the signal; false (and one line in the log) when there is no session bus or
    // the name is not a valid member name. Safe from any thread.
    bool post(const QString &name, const QString &object) const;

private:
    QString m_objectPath;
    QString m_interface;
};

} // namespace platform
