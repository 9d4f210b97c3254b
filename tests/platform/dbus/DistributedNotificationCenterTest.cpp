#include "platform/DistributedNotificationCenter.h"

#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>

#include <gtest/gtest.h>

namespace {

// Another client of the session bus, listening as any program could. Its connection stays
// open for the rest of the process: closed while the listener still exists, the bus's own
// thread would take down the listener's hook as this thread takes down the listener.
class Listener : public QObject
{
    Q_OBJECT

public:
    explicit Listener(const QString &member)
        : connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listener")))
    {
        connection.connect(
            QString(), QString(), QStringLiteral("com.kivora.Quillary"), member, this, SLOT(received(QDBusMessage)));
    }

    QDBusConnection connection;
    QList<QDBusMessage> messages;

public Q_SLOTS:
    void received(const QDBusMessage &message) { messages.append(message); }
};

TEST(DistributedNotificationCenter, PostsASignalNamedAfterTheNotificationWithTheIdentifier)
{
    Listener listener(QStringLiteral("QYDidStartWorkspace"));
    ASSERT_TRUE(listener.connection.isConnected());
    platform::DistributedNotificationCenter &center = platform::DistributedNotificationCenter::defaultCenter();
    // The bus takes one connection's messages in order: once it has answered a call of the
    // listener's connection, it has its match rule too, before the signal goes out.
    ASSERT_TRUE(listener.connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus")).value());
    EXPECT_TRUE(center.post(QStringLiteral("QYDidStartWorkspace"), QStringLiteral("6F1C2A4E-0D3B")));
    EXPECT_TRUE(center.post(QStringLiteral("QYDidFinishWorkspace"), QStringLiteral("other")));

    ASSERT_TRUE(testing_support::waitUntil([&] { return !listener.messages.isEmpty(); }));
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    ASSERT_EQ(listener.messages.size(), 1); // only the member it listens to
    const QDBusMessage &message = listener.messages.first();
    EXPECT_EQ(message.type(), QDBusMessage::SignalMessage);
    EXPECT_EQ(message.path(), QStringLiteral("/com/kivora/Quillary"));
    EXPECT_EQ(message.interface(), QStringLiteral("com.kivora.Quillary"));
    EXPECT_EQ(message.member(), QStringLiteral("QYDidStartWorkspace"));
    EXPECT_EQ(message.arguments(), QVariantList({QStringLiteral("6F1C2A4E-0D3B")}));
}

TEST(DistributedNotificationCenter, RefusesNamesThatAreNoSignalMember)
{
    platform::DistributedNotificationCenter center(
        QStringLiteral("/com/kivora/Quillary"), QStringLiteral("com.kivora.Quillary"));
    EXPECT_FALSE(center.post(QStringLiteral("QY.Did"), QStringLiteral("x")));
    EXPECT_FALSE(center.post(QString(), QStringLiteral("x")));
    EXPECT_FALSE(center.post(QStringLiteral("1Start"), QStringLiteral("x")));
}

} // namespace

#include "DistributedNotificationCenterTest.moc"
