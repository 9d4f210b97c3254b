#pragma once

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>

#include <memory>
#include <vector>

// One shortcut as BindShortcuts carries it: (sa{sv}).
struct FakePortalShortcut
{
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(FakePortalShortcut)

inline QDBusArgument &operator<<(QDBusArgument &argument, const FakePortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, FakePortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

// A session object of the fake portal: records its closing.
class FakePortalSession : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")

public:
    explicit FakePortalSession(QStringList &closed, QString path)
        : m_closed(&closed)
        , m_path(std::move(path))
    { }

public Q_SLOTS:
    void Close() { m_closed->append(m_path); }

private:
    QStringList *m_closed;
    QString m_path;
};

// The desktop's GlobalShortcuts portal as the tests need it, on a connection of its own to
// the test's private session bus under the portal's name: sessions are opened and closed,
// shortcuts bound, each answer sent as the Response of its request object after the call
// returned; press() sends Activated. What it was asked is kept.
class FakeGlobalShortcutsPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")

public:
    static constexpr const char *connectionName = "fake-shortcuts-portal";

    explicit FakeGlobalShortcutsPortal(QString serviceName = QStringLiteral("org.freedesktop.portal.Desktop"))
        : m_serviceName(std::move(serviceName))
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(connectionName)))
    {
        qDBusRegisterMetaType<FakePortalShortcut>();
        qDBusRegisterMetaType<QList<FakePortalShortcut>>();
        m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots);
        registered = m_bus.registerService(m_serviceName);
    }
    // The connection stays open for the rest of the process (a later fake takes it up again):
    // closed here, while this object still exists, the bus's own thread would take down what
    // ties the connection to this object at the same time as this thread.
    ~FakeGlobalShortcutsPortal() override
    {
        m_bus.unregisterService(m_serviceName);
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        m_sessionObjects.clear();
    }

    // The answers: 0 done, 1 the user declined, 2 another failure.
    uint sessionResponse = 0;
    uint bindResponse = 0;

    bool registered = false;
    QStringList sessions; // opened, in order
    QStringList closedSessions;
    // Each BindShortcuts: the session, then "id|description|preferred trigger" per shortcut.
    QList<QStringList> bindings;

    void press(const QString &session, const QString &id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        m_bus.send(signal);
    }

public Q_SLOTS:
    QDBusObjectPath CreateSession(const QVariantMap &options, const QDBusMessage &message)
    {
        const QString sender = senderPart(message);
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                    .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
        const uint code = sessionResponse;
        QVariantMap results;
        if (code == 0) {
            sessions.append(session);
            m_sessionObjects.push_back(std::make_unique<FakePortalSession>(closedSessions, session));
            m_bus.registerObject(session, m_sessionObjects.back().get(), QDBusConnection::ExportAllSlots);
            results.insert(QStringLiteral("session_handle"), session);
        }
        return respondLater(message, options, code, results);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath &session, const QList<FakePortalShortcut> &shortcuts,
        const QString &parentWindow, const QVariantMap &options, const QDBusMessage &message)
    {
        Q_UNUSED(parentWindow);
        QStringList call {session.path()};
        for (const FakePortalShortcut &shortcut : shortcuts) {
            call.append(shortcut.id + QLatin1Char('|') + shortcut.properties.value(QStringLiteral("description")).toString()
                + QLatin1Char('|') + shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
        }
        bindings.append(call);
        return respondLater(message, options, bindResponse, {});
    }

private:
    static QString senderPart(const QDBusMessage &message)
    {
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return sender;
    }

    QDBusObjectPath respondLater(const QDBusMessage &message, const QVariantMap &options, uint code, QVariantMap results)
    {
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(senderPart(message), options.value(QStringLiteral("handle_token")).toString());
        QTimer::singleShot(0, this, [this, request, code, results] {
            QDBusMessage response = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            response << code << results;
            m_bus.send(response);
        });
        return QDBusObjectPath(request);
    }

    QString m_serviceName;
    QDBusConnection m_bus;
    std::vector<std::unique_ptr<FakePortalSession>> m_sessionObjects;
};
