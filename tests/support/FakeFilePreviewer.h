#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

// The desktop's file previewer as the tests need it, on a connection of its own to the test's
// private session bus under the previewer's name (or another one). Each ShowFile is kept as
// "uri|window id|close-if-shown"; with `answering` false the calls get no reply at all, as from
// a previewer that hangs.
class FakeFilePreviewer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.NautilusPreviewer")

public:
    static constexpr const char *connectionName = "fake-file-previewer";

    explicit FakeFilePreviewer(QString serviceName = QStringLiteral("org.gnome.NautilusPreviewer"))
        : m_serviceName(std::move(serviceName))
        , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(connectionName)))
    {
        m_bus.registerObject(m_path, this, QDBusConnection::ExportAllSlots);
        registered = m_bus.registerService(m_serviceName);
    }
    // The connection stays open for the rest of the process (a later fake takes it up again);
    // only the name and the object are given back.
    ~FakeFilePreviewer() override
    {
        m_bus.unregisterService(m_serviceName);
        m_bus.unregisterObject(m_path);
    }

    bool registered = false;
    bool answering = true;
    QStringList shown;

public Q_SLOTS:
    void ShowFile(const QString &uri, int windowId, bool closeIfShown, const QDBusMessage &message)
    {
        shown.append(uri + QLatin1Char('|') + QString::number(windowId) + QLatin1Char('|')
            + (closeIfShown ? QStringLiteral("close") : QStringLiteral("keep")));
        if (!answering)
            message.setDelayedReply(true);
    }

private:
    QString m_serviceName;
    const QString m_path = QStringLiteral("/org/gnome/NautilusPreviewer");
    QDBusConnection m_bus;
};
