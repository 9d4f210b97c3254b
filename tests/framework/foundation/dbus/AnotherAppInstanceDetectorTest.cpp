/*
 * Tests how copies of one application find each other over the D-Bus session bus, how a later copy
 * announces itself, and how it quits. All copies live in the one test process, each a detector
 * with its own bus connection, so their signals still travel over the bus and arrive through the
 * event loop. The tests therefore wait for a signal instead of checking right after sending.
 * Alerts are recorded by the fixture, and quit requests are counted by QuitCatcher. A running copy
 * gets its launch handler before a later one looks for it.
 */
#include "framework/foundation/AnotherAppInstanceDetector.h"

#include "platform/Bundle.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/InstanceNameQueue.h"
#include "tests/support/QuitCatcher.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;

// Copies of one application, each on a connection of its own to the private session bus, as
// separate processes would be; the alerts they show are recorded.
class AnotherAppInstanceDetectorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The presenter is shared by all detectors and captures this fixture, so TearDown() has to
        // take it away again; otherwise an alert in a later test would write into a destroyed
        // object.
        AnotherAppInstanceDetector::setAlertPresenter([this](const QString &message, const QString &informativeText) {
            alerts.append(message + QLatin1Char('|') + informativeText);
        });
    }
    void TearDown() override
    {
        // The detectors go first, while the connections they were configured with are still open.
        // The connections are then closed by name, because Qt keeps named connections for the
        // whole process: a leftover "copy1" would be handed to the next test instead of a new
        // connection.
        copies.clear();
        AnotherAppInstanceDetector::setAlertPresenter(nullptr);
        for (const QString &name : std::as_const(connectionNames))
            QDBusConnection::disconnectFromBus(name);
    }

    AnotherAppInstanceDetector &startCopy()
    {
        // Numbered from the names held so far: copy1, then copy2. The last entry of
        // connectionNames therefore belongs to the newest copy, and tests use it to send as that
        // copy.
        const QString name = QStringLiteral("copy%1").arg(connectionNames.size() + 1);
        EXPECT_TRUE(QDBusConnection::connectToBus(QDBusConnection::SessionBus, name).isConnected());
        connectionNames.append(name);
        AnotherAppInstanceDetector::Configuration configuration;
        configuration.connectionName = name;
        configuration.busTimeout = 5s;
        // Each detector has its own allocation, so references returned earlier stay valid when
        // another startCopy() makes the vector grow.
        copies.push_back(std::make_unique<AnotherAppInstanceDetector>(configuration));
        return *copies.back();
    }
    // A program of the maker posting the announcement as it likes.
    bool announce(const QVariantMap &userInfo, const QString &connectionName)
    {
        // Path, interface and signal name are the detector's own, so the content of userInfo alone
        // decides whether a running copy reacts.
        platform::DistributedNotificationCenter center(AnotherAppInstanceDetector::notificationObjectPath(),
            AnotherAppInstanceDetector::notificationInterface(), connectionName);
        return center.post(AnotherAppInstanceDetector::launchNotificationName(), QString(), userInfo);
    }

    QStringList connectionNames;
    std::vector<std::unique_ptr<AnotherAppInstanceDetector>> copies;
    QStringList alerts;
};

TEST_F(AnotherAppInstanceDetectorTest, OneCopyAloneDoesNothing)
{
    QuitCatcher quit;
    AnotherAppInstanceDetector &copy = startCopy();
    EXPECT_FALSE(copy.detect());
    copy.detectAndQuitIfLaunched(QStringLiteral("Already running"), QStringLiteral("Quitting"));
    copy.detectAndSendNotificationIfLaunched(QStringLiteral("Already running"), QStringLiteral("Quitting"));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(quit.deliveredQuits(), 0);
}

TEST_F(AnotherAppInstanceDetectorTest, TwoCopiesSeeEachOtherUntilOneEnds)
{
    AnotherAppInstanceDetector &first = startCopy();
    first.setOnReceiveLaunchNotification([] { });
    AnotherAppInstanceDetector &second = startCopy();
    EXPECT_TRUE(second.detect());
    EXPECT_TRUE(first.detect());

    // The second copy's connection ends (as when its process does): the first is alone again.
    copies.pop_back();
    // takeLast() also removes the name, so TearDown() does not close this connection a second
    // time. The bus needs a moment to notice the end, hence the polling below.
    QDBusConnection::disconnectFromBus(connectionNames.takeLast());
    EXPECT_TRUE(testing_support::waitUntil([&] { return !first.detect(); }));
}

TEST_F(AnotherAppInstanceDetectorTest, CopiesOfAnotherApplicationAreNotCounted)
{
    AnotherAppInstanceDetector &first = startCopy();
    first.setOnReceiveLaunchNotification([] { });
    const QString other = AnotherAppInstanceDetector::instanceBusName(QStringLiteral("com.kivora.Other"));
    // The other application's two entries share the connections of the first and second copy. What
    // keeps applications apart is the bus name made from the identifier, not the connection.
    platform::InstanceNameQueue otherCopy(other, 5s, connectionNames.first());
    ASSERT_TRUE(otherCopy.join());
    AnotherAppInstanceDetector &second = startCopy();
    platform::InstanceNameQueue otherCopyToo(other, 5s, connectionNames.last());
    ASSERT_TRUE(otherCopyToo.join());
    ASSERT_EQ(otherCopy.count(), 2);
    EXPECT_TRUE(second.detect());

    // The main bundle belongs to the whole process, so it is changed just before the next copy
    // starts. That copy looks for com.kivora.Third and finds nobody, although two other
    // applications have entries on the bus.
    platform::Bundle bundle = platform::Bundle::main();
    bundle.identifier = QStringLiteral("com.kivora.Third");
    platform::Bundle::setMainForTesting(bundle);
    EXPECT_FALSE(startCopy().detect());
}

TEST_F(AnotherAppInstanceDetectorTest, ALaterCopyTellsTheRunningOneAndQuits)
{
    QuitCatcher quit;
    int received = 0;
    AnotherAppInstanceDetector &running = startCopy();
    running.setOnReceiveLaunchNotification([&] { ++received; });
    AnotherAppInstanceDetector &later = startCopy();

    // Without a message no alert is shown, even though an informative text is given; the
    // announcement and the quit still happen.
    later.detectAndSendNotificationIfLaunched(std::nullopt, QStringLiteral("not shown"));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(quit.deliveredQuits(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return received > 0; }));

    // With a message the alert comes first.
    later.detectAndSendNotificationIfLaunched(QStringLiteral("Already running"), QStringLiteral("Showing it"));
    EXPECT_EQ(alerts, QStringList({QStringLiteral("Already running|Showing it")}));
    EXPECT_EQ(quit.deliveredQuits(), 2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return received > 1; }));
}

TEST_F(AnotherAppInstanceDetectorTest, DetectAndQuitShowsTheAlertThenQuits)
{
    QuitCatcher quit;
    int received = 0;
    AnotherAppInstanceDetector &running = startCopy();
    running.setOnReceiveLaunchNotification([&] { ++received; });
    AnotherAppInstanceDetector &later = startCopy();
    later.detectAndQuitIfLaunched(QStringLiteral("Already running"), QStringLiteral("Quitting"));
    EXPECT_EQ(alerts, QStringList({QStringLiteral("Already running|Quitting")}));
    EXPECT_EQ(quit.deliveredQuits(), 1);
    // It does not announce itself: only its own identifier's announcement, sent afterwards,
    // reaches the running copy.
    ASSERT_TRUE(announce({{QStringLiteral("bundleID"), platform::Bundle::main().identifier}}, connectionNames.last()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return received > 0; }));
    // Leaves time for a second announcement to arrive, had detectAndQuitIfLaunched() sent one.
    // Without this pause, a count of 1 could just mean that the other was still on its way.
    testing_support::spinEventLoop(50ms);
    EXPECT_EQ(received, 1);
}

TEST_F(AnotherAppInstanceDetectorTest, OnlyAnnouncementsOfThisApplicationRunTheHandler)
{
    QStringList heard;
    AnotherAppInstanceDetector &running = startCopy();
    running.setOnReceiveLaunchNotification([&] { heard.append(QStringLiteral("first handler")); });
    // Setting it again replaces the handler and listens no second time.
    running.setOnReceiveLaunchNotification([&] { heard.append(QStringLiteral("handler")); });
    startCopy();
    const QString sender = connectionNames.last();

    // One sender's signals arrive in order: the last one, of this application, tells when the
    // others have been handled.
    ASSERT_TRUE(announce({{QStringLiteral("bundleID"), QStringLiteral("com.kivora.Other")}}, sender));
    // Three near misses follow the foreign identifier: a key that differs in the case of one
    // letter, a number where a text belongs, and an unrelated key. None of them may run the
    // handler.
    ASSERT_TRUE(announce({{QStringLiteral("bundleId"), platform::Bundle::main().identifier}}, sender));
    ASSERT_TRUE(announce({{QStringLiteral("bundleID"), 42}}, sender));
    ASSERT_TRUE(announce({{QStringLiteral("other"), QStringLiteral("x")}}, sender));
    ASSERT_TRUE(announce({{QStringLiteral("bundleID"), platform::Bundle::main().identifier}}, sender));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !heard.isEmpty(); }));
    testing_support::spinEventLoop(50ms);
    // A single entry shows that one announcement matched and that setting the handler twice did
    // not subscribe twice; its text shows that the second handler replaced the first.
    EXPECT_EQ(heard, QStringList({QStringLiteral("handler")}));
}

TEST_F(AnotherAppInstanceDetectorTest, WithoutAHandlerOrAnIdentifierNothingRuns)
{
    int received = 0;
    AnotherAppInstanceDetector &running = startCopy();
    const QVariantMap own {{QStringLiteral("bundleID"), platform::Bundle::main().identifier}};
    running.setOnReceiveLaunchNotification(nullptr);
    // Called directly, without the bus, so the effect is there on return and no waiting is needed.
    // A matching announcement with no handler set is simply ignored.
    running.didReceiveLaunchNotification(own);
    running.setOnReceiveLaunchNotification([&] { ++received; });
    running.didReceiveLaunchNotification(own);
    EXPECT_EQ(received, 1);

    platform::Bundle bundle = platform::Bundle::main();
    bundle.identifier.clear();
    platform::Bundle::setMainForTesting(bundle);
    // The announced identifier equals the cleared one, so a bare comparison would run the handler.
    // The count staying at 1 shows that a missing identifier matches nothing.
    running.didReceiveLaunchNotification({{QStringLiteral("bundleID"), QString()}});
    EXPECT_EQ(received, 1);
    // Without an identifier there is nothing to count.
    EXPECT_FALSE(startCopy().detect());
}

TEST(InstanceNameQueue, RefusesTextsThatAreNoBusName)
{
    // A well-known bus name needs at least two elements joined by dots. "single" has one,
    // "com..kivora" and "com.kivora." contain an empty one, "1kivora" starts with a digit, and the
    // last name contains a space.
    for (const char *name : {"", "single", "com..kivora", "com.1kivora", "com.kivora.", "com.kivora Quillary"})
        EXPECT_FALSE(platform::InstanceNameQueue::isValidBusName(QString::fromUtf8(name))) << name;
    // Hyphens and a leading underscore are allowed within an element.
    for (const char *name : {"com.kivora.Quillary.KivAppInstance", "org.example-app._x"})
        EXPECT_TRUE(platform::InstanceNameQueue::isValidBusName(QString::fromUtf8(name))) << name;
    platform::InstanceNameQueue queue(QStringLiteral("no name"), 1s);
    // With a name that fails the check, join() returns false and count() gives nothing that could
    // be taken for a running copy.
    EXPECT_FALSE(queue.join());
    EXPECT_FALSE(queue.count());
}

} // namespace
