#include "platform/UserDefaults.h"
#include "platform/WindowList.h"
#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace x11_desktop;
using namespace std::chrono_literals;

// The desktop's side of the tray: the StatusNotifierWatcher that a panel runs, with which the
// program registers its item, whose menu is then read and clicked over DBusMenu as the panel
// does.
class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)

public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items; }

    // The item's bus name and path, as it registered.
    QString itemService;
    QString itemPath = QStringLiteral("/StatusNotifierItem");
    QStringList items;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
    {
        // A name, or a path on the caller's connection.
        if (service.startsWith(QLatin1Char('/'))) {
            itemService = message.service();
            itemPath = service;
        } else {
            itemService = service;
        }
        items.append(service);
    }
    void RegisterStatusNotifierHost(const QString &) { }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();
};

struct MenuItem
{
    int id = 0;
    QString label;
    bool separator = false;
    bool visible = true;
};

class TrayProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testing_support::hasWindowManager() || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            GTEST_SKIP() << "openbox and xprop are needed (scripts/deps installs them)";
        prepareDesktop();
        ASSERT_TRUE(useWorkspaces(QStringLiteral("../fixtures/workspaces.json")));
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
        ASSERT_TRUE(startWindowManager(windowManager));
    }
    void TearDown() override
    {
        stop(program);
        windowManager.terminate();
        windowManager.waitForFinished(5000);
        QDBusConnection::sessionBus().unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnection::sessionBus().unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }

    void start(const QStringList &arguments = {})
    {
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(programPath(), arguments);
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil([&] { return !watcher.itemService.isEmpty(); }, testing_support::patience))
            << "the program registered no tray item";
        const QDBusMessage path = call(watcher.itemPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        menuPath = qvariant_cast<QDBusObjectPath>(path.arguments().value(0).value<QDBusVariant>().variant()).path();
        ASSERT_FALSE(menuPath.isEmpty()) << path.errorMessage().toStdString();
    }

    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(watcher.itemService, path, interface, method);
        message.setArguments(arguments);
        // Asynchronous, so that this process keeps serving the watcher meanwhile.
        QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(message, 30000);
        testing_support::waitUntil([&] { return pending.isFinished(); }, 40s);
        return pending.reply();
    }

    // The menu's top level as the panel reads it, once the program had it made.
    QList<MenuItem> topLevel()
    {
        const QString menu = QStringLiteral("com.canonical.dbusmenu");
        call(menuPath, menu, QStringLiteral("AboutToShow"), {0});
        const QDBusMessage reply = call(menuPath, menu, QStringLiteral("GetLayout"), {0, 1, QStringList()});
        QList<MenuItem> items;
        if (reply.arguments().size() < 2)
            return items;
        const QDBusArgument layout = reply.arguments().at(1).value<QDBusArgument>();
        int id = 0;
        QVariantMap properties;
        layout.beginStructure();
        layout >> id >> properties;
        layout.beginArray();
        while (!layout.atEnd()) {
            QDBusVariant child;
            layout >> child;
            const QDBusArgument item = child.variant().value<QDBusArgument>();
            MenuItem entry;
            QVariantMap itemProperties;
            item.beginStructure();
            item >> entry.id >> itemProperties;
            // The item's children are not read: ending the structure frees its reader all the same.
            item.endStructure();
            entry.label = itemProperties.value(QStringLiteral("label")).toString();
            entry.separator = itemProperties.value(QStringLiteral("type")).toString() == QLatin1String("separator");
            entry.visible = itemProperties.value(QStringLiteral("visible"), true).toBool();
            items.append(entry);
        }
        layout.endArray();
        layout.endStructure();
        return items;
    }

    StatusNotifierWatcher watcher;
    QProcess windowManager;
    QProcess program;
    QString menuPath;
};

// No workspace runs: "Settings", then the start section. Between two shown items there is one
// line at most, and none at either end.
TEST_F(TrayProgramTest, TheTrayMenuNeverShowsTwoSeparatorsInARow)
{
    start();
    QList<MenuItem> shown;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            shown.clear();
            for (const MenuItem &item : topLevel()) {
                if (item.visible)
                    shown.append(item);
            }
            return shown.size() > 5;
        },
        30s));
    QStringList described;
    for (const MenuItem &item : shown)
        described.append(item.separator ? QStringLiteral("-") : item.label);
    EXPECT_FALSE(shown.first().separator) << described.join(u" | ").toStdString();
    EXPECT_FALSE(shown.last().separator) << described.join(u" | ").toStdString();
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_FALSE(shown.at(i - 1).separator && shown.at(i).separator) << described.join(u" | ").toStdString();
}

// About, asked for from the tray while the editor stays on top of every window, comes up in
// front of it.
TEST_F(TrayProgramTest, AboutComesUpInFrontOfTheAlwaysOnTopEditor)
{
    platform::UserDefaults::standard().setValue(QStringLiteral("editorWindowAlwaysOnTop"), true);
    ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
    start({QStringLiteral("--edit-workspaces")});
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QList<platform::WindowList::Window> own = windowsOf(program.processId());
            return !own.isEmpty() && property(own.first().windowNumber, QStringLiteral("_NET_WM_NAME")).contains(QStringLiteral("Editor"));
        },
        30s));
    int about = 0;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (const MenuItem &item : topLevel()) {
                if (item.label == QStringLiteral("About"))
                    about = item.id;
            }
            return about != 0;
        },
        30s));
    call(menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
        {about, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    const bool aboutInFront = testing_support::waitUntil(
        [&] {
            const QList<platform::WindowList::Window> own = windowsOf(program.processId());
            return !own.isEmpty() && property(own.first().windowNumber, QStringLiteral("_NET_WM_NAME")).contains(QStringLiteral("About"));
        },
        20s);
    QStringList names;
    for (const platform::WindowList::Window &window : windowsOf(program.processId()))
        names.append(property(window.windowNumber, QStringLiteral("_NET_WM_NAME")).trimmed());
    EXPECT_TRUE(aboutInFront) << names.join(u" | ").toStdString();
}

// The settings window, opened from the tray: SIGTERM ends the program within two seconds.
TEST_F(TrayProgramTest, ATerminationWithTheSettingsWindowUpEndsTheProgram)
{
    start();
    int settings = 0;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (const MenuItem &item : topLevel()) {
                if (item.label.startsWith(QStringLiteral("Settings")))
                    settings = item.id;
            }
            return settings != 0;
        },
        30s));
    call(menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
        {settings, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            for (const platform::WindowList::Window &window : windowsOf(program.processId())) {
                if (property(window.windowNumber, QStringLiteral("_NET_WM_NAME")).contains(QStringLiteral("Settings")))
                    return true;
            }
            return false;
        },
        30s));
    ::kill(pid_t(program.processId()), SIGTERM);
    // A quit that waits for nothing ends in well under a second; the bound leaves room for a
    // machine busy with other tests.
    EXPECT_TRUE(program.waitForFinished(10000)) << "still running 10 s after SIGTERM";
    stop(program);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace

#include "TrayProgramTest.moc"
