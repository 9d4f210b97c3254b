#include "platform/ApplicationService.h"

#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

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
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [&](QDBusPendingCallWatcher *finished) {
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
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

} // namespace
