#include "app/scripting/CallerWatch.h"

#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A caller of its own on the bus, with its unique name; gone when it disconnects.
struct Caller
{
    explicit Caller(const QString &connectionName)
        : name(connectionName)
        , connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName))
        , uniqueName(connection.baseService())
    { }
    ~Caller() { leave(); }

    void leave()
    {
        connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
    }

    QString name;
    QDBusConnection connection;
    QString uniqueName;
};

bool isOnTheBus(const QString &uniqueName)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(uniqueName).value();
}

} // namespace

TEST(CallerWatch, SaysWhenAWatchedCallerLeavesAndNothingOnceForgotten)
{
    CallerWatch watch(QDBusConnection::sessionBus(), nullptr);
    QSignalSpy left(&watch, &CallerWatch::left);
    Caller staying(QStringLiteral("watch-staying"));
    Caller leaving(QStringLiteral("watch-leaving"));
    ASSERT_TRUE(staying.connection.isConnected());
    watch.watch(staying.uniqueName);
    watch.watch(leaving.uniqueName);
    watch.forget(staying.uniqueName);

    // The forgotten one leaves first: the bus tells of the two in that order, so a report of it
    // would come before the other's.
    staying.leave();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !isOnTheBus(staying.uniqueName); }, 10s));
    leaving.leave();
    ASSERT_TRUE(left.wait(10000));
    EXPECT_EQ(left.takeFirst().value(0).toString(), leaving.uniqueName);
}

TEST(CallerWatch, FindsACallerThatLeftBeforeItsWatchWasSet)
{
    CallerWatch watch(QDBusConnection::sessionBus(), nullptr);
    QSignalSpy left(&watch, &CallerWatch::left);
    Caller gone(QStringLiteral("watch-gone"));
    const QString uniqueName = gone.uniqueName;
    ASSERT_FALSE(uniqueName.isEmpty());
    gone.leave();
    // The bus has said it left before anything watched it: no change of owner is coming.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !isOnTheBus(uniqueName); }, 10s));

    watch.watch(uniqueName);
    ASSERT_TRUE(left.wait(10000));
    EXPECT_EQ(left.takeFirst().value(0).toString(), uniqueName);
    EXPECT_EQ(left.size(), 0);
}
