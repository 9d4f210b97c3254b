// The program on its bus as other programs meet it: a caller that calls the moment the name
// appears, calls while an alert is open, and a later start while the instance quits.
#include "CompanionProgramTestSupport.h"
#include "platform/ApplicationService.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>

#include <csignal>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

const QString quillary = QStringLiteral("com.kivora.Quillary");
const QString scriptingRoot = QStringLiteral("/com/kivora/Quillary/Scripting");
const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");
const QString gaps = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0003");

// A store large enough that reading it takes a noticeable part of start-up: "Workspace 0" to
// "Workspace <count - 1>", identifiers "ws-0"..., each with `resources` link resources.
void writeStore(int count, int resources)
{
    QJsonArray workspaces;
    for (int w = 0; w < count; ++w) {
        QJsonArray elements;
        for (int r = 0; r < resources; ++r) {
            elements.append(QJsonObject {{QStringLiteral("identifier"), QStringLiteral("action")},
                {QStringLiteral("id"), QStringLiteral("res-%1-%2").arg(w).arg(r)},
                {QStringLiteral("name"), QStringLiteral("Link %1 of %2").arg(r).arg(w)},
                {QStringLiteral("isHidden"), false}, {QStringLiteral("isEnabled"), true},
                {QStringLiteral("numberOfRuns"), 0}, {QStringLiteral("launchDelay"), QJsonValue()},
                {QStringLiteral("launch"), QStringLiteral("manually")}, {QStringLiteral("isAutomatic"), false},
                {QStringLiteral("type"),
                    QJsonObject {{QStringLiteral("identifier"), QStringLiteral("custom_url")},
                        {QStringLiteral("url"), QStringLiteral("quillarytest-morning://%1/%2").arg(w).arg(r)}}}});
        }
        workspaces.append(QJsonObject {{QStringLiteral("id"), QStringLiteral("ws-%1").arg(w)},
            {QStringLiteral("name"), QStringLiteral("Workspace %1").arg(w)}, {QStringLiteral("note"), QString()},
            {QStringLiteral("elements"), elements}, {QStringLiteral("isArchived"), false},
            {QStringLiteral("isTemplate"), false}, {QStringLiteral("isCustomIcon"), QJsonValue()},
            {QStringLiteral("iconName"), QJsonValue()}, {QStringLiteral("numberOfRuns"), 0},
            {QStringLiteral("lastOpen"), QJsonValue()}});
    }
    QFile file(dataFolder() + QStringLiteral("/workspaces.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(workspaces).toJson());
}

QDBusMessage methodCall(const QString &path, const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(quillary, path, interface, method);
    message.setArguments(arguments);
    return message;
}

// quillary-cli run to its end.
Finished cli(const QStringList &arguments)
{
    return runProgram(binPath(QStringLiteral("quillary-cli")), arguments);
}

QString standardOutput(const QStringList &arguments, int *status)
{
    QProcess process;
    process.start(binPath(QStringLiteral("quillary-cli")), arguments);
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        *status = -1;
        return {};
    }
    *status = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// A caller that calls as soon as the name appears (D-Bus activation, a script that waits for
// the name) finds the scripting tree, the intents and the desktop's search, and the workspaces
// in them: the name is requested only once all of them are exported over the loaded store.
TEST(BusProgramTest, EveryObjectAnswersFromTheMomentTheNameIsOwned)
{
    prepareDesktop();
    writeStore(300, 20);
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_FALSE(busNameIsOwned());

    std::vector<QDBusPendingCall> calls;
    std::optional<QProcess> getByCli;
    QDBusServiceWatcher watcher(quillary, bus, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &watcher, [&] {
        if (!calls.empty())
            return;
        calls.push_back(bus.asyncCall(methodCall(scriptingRoot + QStringLiteral("/workspace/ws_2d7"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {QStringLiteral("com.kivora.Quillary.Workspace1"), QStringLiteral("Name")})));
        calls.push_back(bus.asyncCall(methodCall(scriptingRoot, QStringLiteral("com.kivora.Quillary.Scripting1"),
            QStringLiteral("ListWorkspaceRows"), {false})));
        calls.push_back(bus.asyncCall(methodCall(QStringLiteral("/com/kivora/Quillary/Intents"),
            QStringLiteral("com.kivora.Quillary.Intents1"), QStringLiteral("Handle"),
            {QStringLiteral("GetWorkspace"), QVariantMap {{QStringLiteral("id"), QStringLiteral("ws-7")}}})));
        calls.push_back(bus.asyncCall(methodCall(QStringLiteral("/com/kivora/Quillary/SearchProvider"),
            QStringLiteral("org.gnome.Shell.SearchProvider2"), QStringLiteral("GetInitialResultSet"),
            {QStringList {QStringLiteral("workspace"), QStringLiteral("7")}})));
        getByCli.emplace();
        getByCli->start(binPath(QStringLiteral("quillary-cli")), {QStringLiteral("get"), QStringLiteral("ws-7"), QStringLiteral("Name")});
    });

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(programPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    const bool answered = testing_support::waitUntil(
        [&] {
            return calls.size() == 4
                && std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &call) { return call.isFinished(); });
        },
        60s);
    const bool cliEnded = getByCli
        && testing_support::waitUntil([&] { return getByCli->state() == QProcess::NotRunning; }, testing_support::patience);
    stop(first);
    ASSERT_TRUE(answered);

    for (const QDBusPendingCall &call : calls)
        EXPECT_EQ(call.reply().type(), QDBusMessage::ReplyMessage) << call.reply().errorName().toStdString() << ": "
                                                                   << call.reply().errorMessage().toStdString();
    EXPECT_EQ(calls[0].reply().arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("Workspace 7"));
    EXPECT_EQ(calls[2].reply().arguments().value(0).toUInt(), 4u);
    EXPECT_FALSE(qdbus_cast<QStringList>(calls[3].reply().arguments().value(0)).isEmpty());
    ASSERT_TRUE(cliEnded);
    EXPECT_EQ(getByCli->exitCode(), 0) << getByCli->readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(getByCli->readAllStandardOutput()), QStringLiteral("Workspace 7\n"));
}

using BusAlertProgramTest = LoggingProgramTest;

// While an alert waits for the user, only the commands that need the user's answer wait for
// it; reads and writes are answered at once, and quillary-cli says when an answer did not come
// in time.
TEST_F(BusAlertProgramTest, ReadsAreAnsweredWhileAnAlertIsOpenAndACommandThatWaitsTimesOut)
{
    ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces-empty-resource.json")));
    start();
    // A start resource has lost its target: the start asks what to do, and waits for it.
    const Finished startRun = cli({QStringLiteral("--timeout"), QStringLiteral("2"), QStringLiteral("start"), gaps});
    EXPECT_EQ(startRun.exitCode, 4) << startRun.errorOutput.toStdString();
    EXPECT_TRUE(startRun.errorOutput.contains(QLatin1String("did not answer within 2 seconds")))
        << startRun.errorOutput.toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing an alert"))) << errorOutput.toStdString();

    int status = -1;
    const QString listed = standardOutput({QStringLiteral("list")}, &status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(listed.contains(morning + QStringLiteral("\tMorning"))) << listed.toStdString();
    EXPECT_EQ(standardOutput({QStringLiteral("get"), morning, QStringLiteral("Name")}, &status), QStringLiteral("Morning\n"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cli({QStringLiteral("set"), morning, QStringLiteral("Name"), QStringLiteral("Dawn")}).exitCode, 0);
    EXPECT_EQ(standardOutput({QStringLiteral("get"), morning, QStringLiteral("Name")}, &status), QStringLiteral("Dawn\n"));
    // A command that opens a window waits for the alert's answer.
    EXPECT_EQ(cli({QStringLiteral("--timeout"), QStringLiteral("1"), QStringLiteral("show"), morning}).exitCode, 4);
    EXPECT_EQ(lines(QStringLiteral("Showing an alert")).size(), 1) << errorOutput.toStdString();
}

// A later start that reaches an instance which has begun to quit is not handed to it (it
// would never carry the request out): the later start becomes the next instance once the
// quitting one has let go of the name, and carries the request out itself.
TEST_F(BusAlertProgramTest, ALaterStartDuringTheInstancesQuitBecomesTheNextInstance)
{
    // This process stands for the instance that quits: it owns the name and has begun to quit,
    // and still holds the name for a moment.
    platform::ApplicationService quitting;
    ASSERT_EQ(quitting.registerInstance(), platform::ApplicationService::Role::primary);
    QSignalSpy taken(&quitting, &platform::ApplicationService::openRequested);
    quitting.startDelivering();
    quitting.stopServing();
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(quillary));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
        QStringLiteral("quillary.core.debug=true\nquillary.platform.info=true"));
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&first, &QProcess::readyReadStandardError,
        [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
    first.start(programPath(), {QStringLiteral("quillary://show/") + morning});
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(waitForLine(QStringLiteral("Waiting for the running instance to release"))) << errorOutput.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(taken.isEmpty());

    // The quitting instance is gone from the bus: the later start takes the name and the request.
    ASSERT_TRUE(QDBusConnection::sessionBus().unregisterService(quillary));
    ASSERT_TRUE(waitForLine(QStringLiteral("URL command: show/"))) << errorOutput.toStdString();
    const QDBusReply<uint> owner = QDBusConnection::sessionBus().interface()->servicePid(quillary);
    ASSERT_TRUE(owner.isValid());
    EXPECT_EQ(qint64(owner.value()), first.processId());
    EXPECT_TRUE(taken.isEmpty());
    ::kill(pid_t(first.processId()), SIGTERM);
    EXPECT_TRUE(first.waitForFinished(20000));
}
