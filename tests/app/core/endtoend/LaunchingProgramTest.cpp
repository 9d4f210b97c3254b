#include "ProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace testing_support::desktop;
using namespace std::chrono_literals;

const QString workspaceId = QStringLiteral("0B7E4C2A-51F3-4D8E-A0C6-7A9F3E2D1000");
const QString notesId = QStringLiteral("0B7E4C2A-51F3-4D8E-A0C6-7A9F3E2D1001");
const QString reportId = QStringLiteral("0B7E4C2A-51F3-4D8E-A0C6-7A9F3E2D1002");
const QString doneId = QStringLiteral("0B7E4C2A-51F3-4D8E-A0C6-7A9F3E2D1003");
const QString reportLink = QStringLiteral("quillarye2e://open/report?draft=1&who=J%C3%BCrgen");
const QString doneLink = QStringLiteral("quillarye2edone://finished");
constexpr double reportDelay = 1.5;

// The notifications of the program as another program of the session hears them.
class Listener : public QObject
{
    Q_OBJECT

public:
    Listener()
    {
        for (const char *name : {"QYDidStartWorkspace", "QYDidFinishWorkspace", "QYDidLaunchResource"}) {
            QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/com/kivora/Quillary"),
                QStringLiteral("com.kivora.Quillary"), QString::fromLatin1(name), this, SLOT(received(QDBusMessage)));
        }
    }
    QStringList heard;

public Q_SLOTS:
    void received(const QDBusMessage &message)
    {
        heard.append(message.member() + QLatin1Char(' ') + message.arguments().value(0).toString());
    }
};

QJsonObject resource(
    const QString &id, const QString &name, const QString &launch, const QJsonValue &delay, const QJsonObject &type)
{
    return QJsonObject {{QLatin1String("identifier"), QStringLiteral("action")}, {QLatin1String("id"), id},
        {QLatin1String("name"), name}, {QLatin1String("isHidden"), false}, {QLatin1String("isEnabled"), true},
        {QLatin1String("numberOfRuns"), 0}, {QLatin1String("launchDelay"), delay}, {QLatin1String("launch"), launch},
        {QLatin1String("isAutomatic"), launch == QLatin1String("onStart")}, {QLatin1String("type"), type}};
}

QJsonObject customURL(const QString &url)
{
    return QJsonObject {{QLatin1String("identifier"), QStringLiteral("custom_url")}, {QLatin1String("url"), url}};
}

class LaunchingProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        // A returning user: the licence accepted and the tutorial seen on an earlier run.
        platform::UserDefaults &defaults = platform::UserDefaults::standard();
        defaults.setValue(QStringLiteral("didAcceptLicense"), true);
        defaults.setValue(QStringLiteral("openStartUpWindow"), false);
        ASSERT_TRUE(defaults.synchronize());
        // Three programs of the desktop, each recording how it was started: the text
        // editor of the notes, and the handlers of two link schemes.
        writeRecordingEntry(QStringLiteral("quillary-e2e-notes.desktop"), QStringLiteral("Notes"), QStringLiteral("%F"),
            {QStringLiteral("text/plain")});
        writeRecordingEntry(QStringLiteral("quillary-e2e-report.desktop"), QStringLiteral("Report"),
            QStringLiteral("%u"), {QStringLiteral("x-scheme-handler/quillarye2e")});
        writeRecordingEntry(QStringLiteral("quillary-e2e-done.desktop"), QStringLiteral("Done"), QStringLiteral("%u"),
            {QStringLiteral("x-scheme-handler/quillarye2edone")});
        writeDefaults({{QStringLiteral("text/plain"), QStringLiteral("quillary-e2e-notes.desktop")},
            {QStringLiteral("x-scheme-handler/quillarye2e"), QStringLiteral("quillary-e2e-report.desktop")},
            {QStringLiteral("x-scheme-handler/quillarye2edone"), QStringLiteral("quillary-e2e-done.desktop")}});

        notesPath = root() + QStringLiteral("/Documents/meeting notes.txt");
        QDir().mkpath(QFileInfo(notesPath).absolutePath());
        QFile notes(notesPath);
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Agenda\n");
        notes.close();

        const QJsonObject file {{QLatin1String("identifier"), QStringLiteral("file")},
            {QLatin1String("application"), QJsonValue(QJsonValue::Null)},
            {QLatin1String("pathBookmark"), QJsonValue(QJsonValue::Null)},
            {QLatin1String("lastAvailablePath"), notesPath}};
        const QJsonArray elements {
            resource(notesId, QStringLiteral("Notes"), QStringLiteral("onStart"), QJsonValue(QJsonValue::Null), file),
            resource(reportId, QStringLiteral("Report"), QStringLiteral("onStart"), reportDelay, customURL(reportLink)),
            resource(doneId, QStringLiteral("Done"), QStringLiteral("onFinish"), QJsonValue(QJsonValue::Null),
                customURL(doneLink)),
        };
        const QJsonArray workspaces {QJsonObject {{QLatin1String("id"), workspaceId},
            {QLatin1String("name"), QStringLiteral("Launch day")}, {QLatin1String("note"), QString()},
            {QLatin1String("elements"), elements}, {QLatin1String("isArchived"), false},
            {QLatin1String("isTemplate"), false}, {QLatin1String("isCustomIcon"), QJsonValue(QJsonValue::Null)},
            {QLatin1String("iconName"), QJsonValue(QJsonValue::Null)}, {QLatin1String("numberOfRuns"), 2},
            {QLatin1String("lastOpen"), QJsonValue(QJsonValue::Null)}}};
        QDir().mkpath(dataFolder());
        QFile data(dataFolder() + QStringLiteral("/workspaces.json"));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
        data.write(QJsonDocument(workspaces).toJson());
    }
    void TearDown() override { stop(first); }

    QString notesPath;
    QProcess first;
    Listener listener;
};

TEST_F(LaunchingProgramTest, ALaterStartsURLStartsTheWorkspaceInTheFirstInstanceAndAFinishEndsIt)
{
    ASSERT_TRUE(startFirst(first));
    // Start-up has written the statistics; the start must change them.
    ASSERT_TRUE(testing_support::waitUntil([] { return readJson(QStringLiteral("statistics.json")).isObject(); }));
    const QJsonObject statisticsBefore = readJson(QStringLiteral("statistics.json")).object();

    // Timed from before the request: however slowly the later instance hands over, the
    // report's delay cannot have begun earlier.
    QElapsedTimer sinceAsked;
    sinceAsked.start();
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + workspaceId}), 0);

    // The notes open at once, with the file as the editor's one argument; the report waits
    // for its delay.
    const QStringList notes = waitForRecord(QStringLiteral("quillary-e2e-notes"));
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes.at(1), notesPath);
    EXPECT_FALSE(QFileInfo::exists(recordPath(QStringLiteral("quillary-e2e-report"))));
    const QStringList report = waitForRecord(QStringLiteral("quillary-e2e-report"));
    ASSERT_EQ(report.size(), 2);
    EXPECT_EQ(report.at(1), reportLink);
    EXPECT_GE(sinceAsked.elapsed(), qint64(reportDelay * 1000) - 300);

    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.heard.size() >= 3; }));
    EXPECT_EQ(listener.heard,
        QStringList({QStringLiteral("QYDidStartWorkspace ") + workspaceId,
            QStringLiteral("QYDidLaunchResource ") + notesId, QStringLiteral("QYDidLaunchResource ") + reportId}));

    // The run is counted in the workspace and in the statistics, both written to disk.
    ASSERT_TRUE(testing_support::waitUntil(
        [] { return storedWorkspace(workspaceId).value(QLatin1String("numberOfRuns")).toInt() == 3; }, testing_support::patience));
    const QJsonObject stored = storedWorkspace(workspaceId);
    EXPECT_TRUE(stored.value(QLatin1String("lastOpen")).isDouble());
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return readJson(QStringLiteral("statistics.json")).object() != statisticsBefore; }, testing_support::patience));
    const QJsonObject statistics = readJson(QStringLiteral("statistics.json")).object();
    EXPECT_EQ(statistics.value(QLatin1String("workspace")).toInteger(),
        statisticsBefore.value(QLatin1String("workspace")).toInteger() + 1);
    ASSERT_TRUE(testing_support::waitUntil(
        [] {
            const QJsonObject kinds
                = readJson(QStringLiteral("statistics.json")).object().value(QLatin1String("actionTypes")).toObject();
            return kinds.value(QLatin1String("file")).toInteger() == 1
                && kinds.value(QLatin1String("custom_url")).toInteger() == 1;
        },
        10s));

    // Every start resource opened and the workspace has a finish resource: it runs now,
    // and finishing it (the desktop's application action) opens the finish resource.
    listener.heard.clear();
    QDBusMessage finish
        = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"), QStringLiteral("/com/kivora/Quillary"),
            QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"));
    finish << QStringLiteral("finish-workspace") << QVariantList() << QVariantMap();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(finish);
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();

    const QStringList done = waitForRecord(QStringLiteral("quillary-e2e-done"));
    ASSERT_EQ(done.size(), 2);
    EXPECT_EQ(done.at(1), doneLink);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.heard.size() >= 2; }));
    EXPECT_EQ(listener.heard,
        QStringList(
            {QStringLiteral("QYDidFinishWorkspace ") + workspaceId, QStringLiteral("QYDidLaunchResource ") + doneId}));
    EXPECT_EQ(first.state(), QProcess::Running);
}

// quillary-cli, as a script runs it; its exit status.
int runCli(const QStringList &arguments)
{
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedChannels);
    cli.start(QStringLiteral(QUILLARY_BINARY_DIR "/bin/quillary-cli"), arguments);
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished();
        return -1;
    }
    return cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
}

// Once the program serves its scripting objects (they come a moment after the bus name).
bool waitForScripting()
{
    return testing_support::waitUntil([] { return runCli({QStringLiteral("list")}) == 0; }, testing_support::patience);
}

// The launch intent, as the desktop's shortcuts ask it: its response code.
uint launchIntent(const QString &resource)
{
    QDBusMessage handle = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"),
        QStringLiteral("/com/kivora/Quillary/Intents"), QStringLiteral("com.kivora.Quillary.Intents1"),
        QStringLiteral("Handle"));
    handle << QStringLiteral("LaunchResource")
           << QVariantMap {{QStringLiteral("resource"), QVariantMap {{QStringLiteral("identifier"), resource}}}};
    const QDBusMessage answer = QDBusConnection::sessionBus().call(handle, QDBus::Block, 60000);
    EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    return answer.arguments().value(0).toUInt();
}

// The file's last path is known, so the lists still count the resource as present; opening it
// is a failure all the same, through either door (its alert then stays up: one door a run).
TEST_F(LaunchingProgramTest, AFileResourceWhoseFileWasDeletedFailsToOpen)
{
    ASSERT_TRUE(QFile::remove(notesPath));
    const std::vector<std::pair<const char *, std::function<bool()>>> doors {
        {"quillary-cli launch", [] { return runCli({QStringLiteral("launch"), notesId}) != 0; }},
        {"the launch intent", [] { return launchIntent(notesId) == 5u; }},
    };
    for (const auto &[door, fails] : doors) {
        SCOPED_TRACE(door);
        ASSERT_TRUE(startFirst(first));
        ASSERT_TRUE(waitForScripting());
        EXPECT_TRUE(fails());
        stop(first);
    }
    // The text editor was never handed the missing path.
    EXPECT_FALSE(QFileInfo::exists(recordPath(QStringLiteral("quillary-e2e-notes"))));
}

TEST_F(LaunchingProgramTest, AWorkspaceDeletedWhileItRunsIsNoLongerTheRunningOne)
{
    ASSERT_TRUE(startFirst(first));
    ASSERT_TRUE(waitForScripting());
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + workspaceId}), 0);
    ASSERT_EQ(waitForRecord(QStringLiteral("quillary-e2e-report")).size(), 2);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.heard.size() >= 3; }));

    ASSERT_EQ(runCli({QStringLiteral("delete-workspace"), workspaceId}), 0);
    ASSERT_TRUE(testing_support::waitUntil([] { return storedWorkspace(workspaceId).isEmpty(); }, testing_support::patience));
    // Nothing runs any more: no finish, and the deleted workspace's finish resource stays shut.
    EXPECT_NE(runCli({QStringLiteral("finish")}), 0);
    EXPECT_FALSE(QFileInfo::exists(recordPath(QStringLiteral("quillary-e2e-done"))));
    EXPECT_EQ(first.state(), QProcess::Running);
}

} // namespace

#include "LaunchingProgramTest.moc"
