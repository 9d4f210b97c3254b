#include "platform/ApplicationService.h"

#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Calls the running instance from another connection, as a later process does.
QDBusMessage callFromOutside(const QString &method, const QVariantList &arguments)
{
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"),
        QStringLiteral("/com/kivora/Quillary"), QStringLiteral("org.freedesktop.Application"), method);
    call.setArguments(arguments);
    // Asynchronous: the instance answers from this process's event loop.
    QDBusMessage reply;
    bool answered = false;
    QDBusPendingCall pending = other.asyncCall(call);
    auto *watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [&](QDBusPendingCallWatcher *finished) {
        reply = finished->reply();
        answered = true;
        finished->deleteLater();
    });
    testing_support::waitUntil([&] { return answered; });
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    return reply;
}

TEST(ApplicationService, TheFirstInstanceOwnsTheNameAndTakesOpenAndActivate)
{
    platform::ApplicationService service;
    ASSERT_EQ(service.registerInstance(), platform::ApplicationService::Role::primary);
    EXPECT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(QStringLiteral("com.kivora.Quillary")));

    QSignalSpy opened(&service, &platform::ApplicationService::openRequested);
    QSignalSpy activated(&service, &platform::ApplicationService::activateRequested);
    service.startDelivering();
    const QStringList urls {QStringLiteral("quillary://show/abc"), QStringLiteral("quillary://start/d%20e")};
    const QDBusMessage openReply = callFromOutside(QStringLiteral("Open"), {urls, QVariantMap()});
    EXPECT_EQ(openReply.type(), QDBusMessage::ReplyMessage) << openReply.errorMessage().toStdString();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first().toStringList(), urls);

    const QDBusMessage activateReply = callFromOutside(QStringLiteral("Activate"), {QVariantMap()});
    EXPECT_EQ(activateReply.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(activated.size(), 1);
}

TEST(ApplicationService, ALaterInstanceFindsTheNameTaken)
{
    // Another process holds the name.
    QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    ASSERT_TRUE(other.registerService(QStringLiteral("com.kivora.Quillary")));
    platform::ApplicationService service;
    EXPECT_EQ(service.registerInstance(), platform::ApplicationService::Role::secondary);
    // Given back before the connection goes: the bus frees a closed connection's names only
    // once it notices, and the next test of this process may ask for the name at once.
    EXPECT_TRUE(other.unregisterService(QStringLiteral("com.kivora.Quillary")));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

TEST(ApplicationService, RequestsBeforeDeliveringBeginsAreAnsweredHeldAndThenDeliveredInOrder)
{
    platform::ApplicationService service;
    ASSERT_EQ(service.registerInstance(), platform::ApplicationService::Role::primary);
    QStringList received;
    QObject::connect(&service, &platform::ApplicationService::openRequested,
        &service, [&](const QStringList &urls) { received.append(urls); });
    QObject::connect(&service, &platform::ApplicationService::activateRequested,
        &service, [&] { received.append(QStringLiteral("activate")); });

    // Start-up is still busy (an alert's event loop answers the calls).
    EXPECT_EQ(callFromOutside(QStringLiteral("Open"), {QStringList {QStringLiteral("quillary://start/a")}, QVariantMap()})
                  .type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(callFromOutside(QStringLiteral("Activate"), {QVariantMap()}).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(received.isEmpty());

    service.startDelivering();
    EXPECT_EQ(received, (QStringList {QStringLiteral("quillary://start/a"), QStringLiteral("activate")}));
    callFromOutside(QStringLiteral("Open"), {QStringList {QStringLiteral("quillary://show/b")}, QVariantMap()});
    EXPECT_EQ(received.last(), QStringLiteral("quillary://show/b"));
}

TEST(ApplicationService, AProgramStartedInPlaceOfAQuittingOneWaitsForTheName)
{
    using namespace std::chrono_literals;
    const QString name = QStringLiteral("com.kivora.Quillary");
    // The quitting instance lets go of the name once the new one waits in the queue for it: from
    // another thread, since the wait holds this one and runs nothing of it meanwhile.
    QDBusConnection old = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("old"));
    ASSERT_TRUE(old.registerService(name));
    const QString self = QDBusConnection::sessionBus().baseService();
    std::atomic<bool> released = false;
    std::thread quitting([&] {
        const auto queued = [&] {
            const QDBusMessage reply = old.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
                QStringLiteral("ListQueuedOwners")) << name);
            return reply.arguments().value(0).toStringList().contains(self);
        };
        const auto deadline = std::chrono::steady_clock::now() + testing_support::patience;
        while (!queued() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        released = old.unregisterService(name);
    });
    platform::ApplicationService service;
    EXPECT_EQ(service.registerInstance(20s), platform::ApplicationService::Role::primary);
    quitting.join();
    EXPECT_TRUE(released);
    EXPECT_EQ(QDBusConnection::sessionBus().interface()->serviceOwner(name).value(),
        QDBusConnection::sessionBus().baseService());
    QDBusConnection::disconnectFromBus(QStringLiteral("old"));
}

TEST(ApplicationService, AnInstanceThatKeepsTheNameIsHandedOverToAfterTheWait)
{
    using namespace std::chrono_literals;
    const QString name = QStringLiteral("com.kivora.Quillary");
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    ASSERT_TRUE(owner.registerService(name));
    {
        platform::ApplicationService service;
        EXPECT_EQ(service.registerInstance(100ms), platform::ApplicationService::Role::secondary);
    }
    // Out of the queue: when the owner lets go, the name is nobody's.
    owner.unregisterService(name);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value(); }));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

TEST(ApplicationService, ABusyMainThreadStillAnswersAndTheRequestRunsOnceLater)
{
    // The main thread is held (long work) while another process hands over: the answer comes
    // at once, saying the request is queued, and the request runs once the main thread is free.
    platform::ApplicationService service;
    ASSERT_EQ(service.registerInstance(), platform::ApplicationService::Role::primary);
    service.startDelivering();
    QStringList received;
    QObject::connect(&service, &platform::ApplicationService::openRequested,
        &service, [&](const QStringList &urls) { received.append(urls); });
    // Qt delivers calls to a new connection once the main event loop has run (the program's
    // has long run when it gets busy).
    testing_support::spinEventLoop(std::chrono::milliseconds(50));

    std::atomic<int> replyType = -1;
    std::atomic<bool> answered = false;
    std::thread caller([&] {
        {
            QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("busy"));
            QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"),
                QStringLiteral("/com/kivora/Quillary"), QStringLiteral("org.freedesktop.Application"),
                QStringLiteral("Open"));
            call << QStringList {QStringLiteral("quillary://start/a")} << QVariantMap();
            replyType = int(other.call(call, QDBus::Block, 60000).type());
            answered = true;
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("busy"));
    });
    // Busy: no event loop runs on this thread until the caller has its answer.
    caller.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(replyType, int(QDBusMessage::ReplyMessage));
    EXPECT_TRUE(received.isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList {QStringLiteral("quillary://start/a")});
}

TEST(ApplicationService, AHandOverThatIsNotTakenSaysWhy)
{
    // The name is held by a process that serves nothing (hung half-way, or not ours).
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    ASSERT_TRUE(owner.registerService(QStringLiteral("com.kivora.Quillary")));
    {
        platform::ApplicationService service;
        ASSERT_EQ(service.registerInstance(), platform::ApplicationService::Role::secondary);
        QString error;
        EXPECT_FALSE(service.handOver({QStringLiteral("quillary://show/a")}, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(owner.unregisterService(QStringLiteral("com.kivora.Quillary")));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

} // namespace
