#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>

// The desktop's file manager as far as showing items goes: the freedesktop FileManager1
// object on a connection of its own to the test's private session bus. It keeps what it was
// asked to show; with `fails` set it answers every call with an error.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    static constexpr const char *connectionName = "fake-file-manager";

    FakeFileManager()
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(connectionName)))
    {
        m_bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this, QDBusConnection::ExportAllSlots);
        registered = m_bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    // The connection stays open for the rest of the process (a later fake takes it up again).
    ~FakeFileManager() override
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    }

    bool registered = false;
    bool fails = false;
    // Each ShowItems call: its URIs, then its start-up id.
    QList<QStringList> shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId, const QDBusMessage &message)
    {
        shown.append(uris + QStringList {startupId});
        if (fails) {
            message.setDelayedReply(true);
            m_bus.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("cannot show")));
        }
    }

private:
    QDBusConnection m_bus;
};
