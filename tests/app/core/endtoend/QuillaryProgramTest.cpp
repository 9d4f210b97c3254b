#include "ProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/WorkspaceNoticeListener.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace program_test;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

class QuillaryProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The morning workspace opens a link of a scheme of its own, whose handler records it.
        prepareDesktop();
        ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
        QFile::setPermissions(dataFolder() + QStringLiteral("/workspaces.json"), QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { stop(first); }

    void startFirst(const QStringList &arguments = {}) { ASSERT_TRUE(program_test::startFirst(first, arguments)); }

    QProcess first;
};

TEST_F(QuillaryProgramTest, OneInstanceOwnsTheBusNameAndTakesTheURLsOfLaterStarts)
{
    startFirst();
    EXPECT_EQ(runLater({QStringLiteral("quillary://show/") + morning}), 0);
    // Without URLs a later start asks the first to show itself.
    EXPECT_EQ(runLater({}), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(busNameIsOwned());
}

TEST_F(QuillaryProgramTest, ATerminationRightAfterAChangeLeavesTheChangeOnDisk)
{
    StartListener listener;
    startFirst();
    // Two starts in a row: the second change falls inside the pause between two writes.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + morning}), 0);
    ASSERT_EQ(runLater({QStringLiteral("quillary://") + morning}), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.identifiers.size() == 2; }, testing_support::patience));
    EXPECT_EQ(listener.identifiers, QStringList({morning, morning}));

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("numberOfRuns")).toInt(), 2);
    // The other workspace is written back as it was.
    EXPECT_EQ(storedWorkspace(QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0002")).value(QLatin1String("note")),
        QJsonValue(QStringLiteral("Wind down")));
}

TEST_F(QuillaryProgramTest, ARequestToQuitEndsAnAlertThatIsOpen)
{
    // The launching URL names nothing: its alert is open when the request comes.
    startFirst({QStringLiteral("quillary://start/nothing-has-this")});
    testing_support::spinEventLoop(std::chrono::milliseconds(200));
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

TEST_F(QuillaryProgramTest, ATerminationWhileABigNoteOpensEndsTheProgramAndKeepsTheNote)
{
    // A note of a few megabytes, most of its lines boxes and colour codes, which the editor
    // shows as attachments a slice at a time.
    QString note;
    for (int i = 0; i < 60000; ++i) {
        note += QStringLiteral("- [ ] task %1 #%2\n").arg(i).arg(i % 0xffffff, 6, 16, QLatin1Char('0'));
        if (i % 10 == 0)
            note += QStringLiteral("Some **bold words** and `code` in a paragraph of the note.\n\n");
    }
    QJsonArray workspaces = QJsonDocument::fromJson([] {
        QFile fixture(testing_support::fixturePath(QStringLiteral("fixtures/workspaces.json")));
        fixture.open(QIODevice::ReadOnly);
        return fixture.readAll();
    }()).array();
    QJsonObject withNote = workspaces.at(0).toObject();
    ASSERT_EQ(withNote.value(QLatin1String("id")).toString(), morning);
    withNote.insert(QStringLiteral("note"), note);
    workspaces.replace(0, withNote);
    QFile file(dataFolder() + QStringLiteral("/workspaces.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(workspaces).toJson());
    file.close();

    startFirst();
    // The editor opens on the workspace and answers once the note is set; the rest of its
    // opening runs on while the event loop takes the termination.
    QDBusMessage edit = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"),
        QStringLiteral("/com/kivora/Quillary/Scripting"), QStringLiteral("com.kivora.Quillary.Scripting1"),
        QStringLiteral("Edit"));
    edit.setArguments({morning});
    // The scripting objects are registered a little after the bus name is taken.
    QDBusMessage reply;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            reply = QDBusConnection::sessionBus().call(edit, QDBus::Block, 60000);
            return reply.type() == QDBusMessage::ReplyMessage;
        },
        testing_support::patience))
        << reply.errorMessage().toStdString();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("note")).toString(), note);
    EXPECT_EQ(storedWorkspace(QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0002")).value(QLatin1String("note")),
        QJsonValue(QStringLiteral("Wind down")));
}

// What a later start printed on its error output and how it ended.
struct LaterRun
{
    int exitCode = -1;
    QString errorOutput;
};

LaterRun runLaterWith(
    const QStringList &arguments, const QProcessEnvironment &environment, const QString &program = programPath())
{
    QProcess later;
    later.setProcessEnvironment(environment);
    later.start(program, arguments);
    if (!later.waitForFinished(60000)) {
        later.kill();
        later.waitForFinished();
        return {};
    }
    return {later.exitStatus() == QProcess::NormalExit ? later.exitCode() : -1,
        QString::fromLocal8Bit(later.readAllStandardError())};
}

// The names, sizes, times and bytes of the data folder's files.
QStringList dataFolderState()
{
    QStringList state;
    for (const QFileInfo &file : QDir(dataFolder()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        QFile bytes(file.filePath());
        bytes.open(QIODevice::ReadOnly);
        state.append(file.fileName() + QLatin1Char(' ') + QString::number(file.size()) + QLatin1Char(' ')
            + QString::number(file.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
            + QString::fromLatin1(bytes.readAll().toBase64()));
    }
    return state;
}

TEST_F(QuillaryProgramTest, WithoutASessionBusASecondCopyLeavesTheDataAloneAndSaysSo)
{
    // A console login: no bus leads the second copy to the first.
    QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
    noBus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("unix:path=") + testing_support::temporaryRoot() + QStringLiteral("/no-bus"));
    first.setProcessEnvironment(noBus);
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(programPath(), {});
    ASSERT_TRUE(first.waitForStarted());
    const QString lock = dataFolder() + QStringLiteral(".lock");
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFileInfo(lock).size() > 0; }));
    // Past the lock and the termination signals' handlers: start-up has read the workspaces.
    ASSERT_TRUE(testing_support::waitUntil([] {
        return !QDir(dataFolder()).entryList({QStringLiteral("workspaces.json.backup-before-*")}).isEmpty();
    }));
    // Held still, so that whatever changes in the folder is the second copy's doing.
    ::kill(pid_t(first.processId()), SIGSTOP);
    const QStringList before = dataFolderState();

    const LaterRun second = runLaterWith({QStringLiteral("quillary://start/") + morning}, noBus);
    EXPECT_EQ(second.exitCode, 2) << second.errorOutput.toStdString();
    EXPECT_TRUE(second.errorOutput.contains(QLatin1String("already running"))) << second.errorOutput.toStdString();
    EXPECT_EQ(dataFolderState(), before);

    ::kill(pid_t(first.processId()), SIGCONT);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("numberOfRuns")).toInt(), 0);
}

TEST_F(QuillaryProgramTest, ALaterStartThatIsNotTakenSaysSoAndEndsWithStatusOne)
{
    // The name is held by a process that serves nothing: the request goes nowhere.
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    ASSERT_TRUE(owner.registerService(QStringLiteral("com.kivora.Quillary")));
    const LaterRun later
        = runLaterWith({QStringLiteral("quillary://show/") + morning}, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(later.exitCode, 1);
    EXPECT_TRUE(later.errorOutput.contains(QLatin1String("did not take the request"))) << later.errorOutput.toStdString();
    EXPECT_TRUE(owner.unregisterService(QStringLiteral("com.kivora.Quillary")));
    QDBusConnection::disconnectFromBus(QStringLiteral("owner"));
}

// A later start hands over from the front, which loads libdbus and nothing of Qt (the program's
// libraries were most of such a start's time); the front becomes the program only when no
// instance takes the request, and says so when the program is not beside it.
TEST_F(QuillaryProgramTest, ALaterStartHandsOverWithoutLoadingQtAndTheFrontNeedsTheProgramBesideIt)
{
    startFirst();
    QProcessEnvironment loading = QProcessEnvironment::systemEnvironment();
    loading.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    const LaterRun later = runLaterWith({QStringLiteral("quillary://show/") + morning}, loading);
    EXPECT_EQ(later.exitCode, 0);
    ASSERT_TRUE(later.errorOutput.contains(QLatin1String("libdbus-1"))) << "the loader said what it loaded";
    EXPECT_FALSE(later.errorOutput.contains(QLatin1String("libQt6"))) << later.errorOutput.toStdString();
    stop(first);

    const QString alone = testing_support::temporaryRoot() + QStringLiteral("/front-alone");
    ASSERT_TRUE(QDir().mkpath(alone));
    ASSERT_TRUE(QFile::copy(programPath(), alone + QStringLiteral("/quillary")));
    QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
    noBus.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const LaterRun missing = runLaterWith({}, noBus, alone + QStringLiteral("/quillary"));
    EXPECT_EQ(missing.exitCode, 127);
    EXPECT_TRUE(missing.errorOutput.contains(QLatin1String("cannot start ") + alone + QStringLiteral("/quillary-app")))
        << missing.errorOutput.toStdString();
}

} // namespace
