#include "CompanionProgramTestSupport.h"
#include "ProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/WorkspaceNoticeListener.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

using namespace program_test;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The program on a nearly full disk (a file-size limit stands for it, for every user): the
// run counts cannot be read, no copy of them fits, and a workspace start then counts a run.
// The damaged counts survive (moved aside), and no write past the limit ends the program.
TEST(DamagedFileProgramTest, OnANearlyFullDiskADamagedFileSurvivesTheFirstSave)
{
    prepareDesktop();
    ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    const QString statistics = dataFolder() + QStringLiteral("/statistics.json");
    const QByteArray damaged = QByteArray(R"({"workspace": 12, "resource": 40)") + QByteArray(16 * 1024, ' ') + "}";
    {
        QFile file(statistics);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }

    StartListener listener;
    QProcess first;
    first.setChildProcessModifier([] {
        rlimit limit {8 * 1024, RLIM_INFINITY};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 8 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(startFirst(first));
    EXPECT_EQ(runLater({QStringLiteral("quillary://start/") + morning}), 0);
    const bool started = testing_support::waitUntil([&] { return !listener.identifiers.isEmpty(); }, testing_support::patience);
    ::kill(pid_t(first.processId()), SIGTERM);
    const bool finished = first.waitForFinished(20000);
    if (!finished)
        stop(first);
    ASSERT_TRUE(started);
    ASSERT_TRUE(finished);
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit) << "no write past the limit ends the program";

    const QStringList kept
        = QDir(dataFolder()).entryList({QStringLiteral("statistics.json.unreadable-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(dataFolder() + QLatin1Char('/') + kept.at(0)), damaged);
    EXPECT_NE(readAll(statistics), damaged) << "the count was written";
}


namespace {

// The program with its log read (the core's debug lines name each alert as it is shown), its
// writes limited to the size when one is given.
void startLogged(QProcess &process, QString &log, std::optional<rlim_t> fileSizeLimit)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(&process, &QProcess::readyReadStandardError,
        [&process, &log] { log += QString::fromUtf8(process.readAllStandardError()); });
    if (fileSizeLimit) {
        process.setChildProcessModifier([limitBytes = *fileSizeLimit] {
            rlimit limit {limitBytes, RLIM_INFINITY};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limitBytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(programPath());
}

bool quitBySignal(QProcess &process)
{
    ::kill(pid_t(process.processId()), SIGTERM);
    const bool finished = process.waitForFinished(20000);
    if (!finished)
        stop(process);
    return finished;
}

} // namespace

// An edit the disk has no room for (a file-size limit stands for a full disk, for every user)
// is lost at quit by no one: a SIGTERM, which no window may hold, ends the program with a status
// of its own, the edit is in a recovery file beside the data (only the changed workspace fits),
// and the log names the system's reason. The next start says there is a copy and loads nothing
// of it over the data.
TEST(DamagedFileProgramTest, AnEditTheDiskHasNoRoomForIsKeptAtQuitAndToldAtTheNextStart)
{
    prepareDesktop();
    QFile fixture(testing_support::fixturePath(QStringLiteral("fixtures/workspaces.json")));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    QJsonArray workspaces = QJsonDocument::fromJson(fixture.readAll()).array();
    ASSERT_GE(workspaces.size(), 2);
    // A large workspace that the edit leaves alone: the whole list no longer fits, the edited
    // workspace alone does.
    QJsonObject evening = workspaces.at(1).toObject();
    evening.insert(QStringLiteral("note"), QString(24 * 1024, QLatin1Char('n')));
    workspaces.replace(1, evening);
    const QString path = dataFolder() + QStringLiteral("/workspaces.json");
    const QByteArray stored = QJsonDocument(workspaces).toJson();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stored);
    }

    QProcess first;
    QString log;
    startLogged(first, log, rlim_t(stored.size() + 4 * 1024));
    ASSERT_TRUE(first.waitForStarted());
    ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, std::chrono::seconds(20)));
    const QString name = QStringLiteral("Dawn ") + QString(8 * 1024, QLatin1Char('d'));
    const Finished edited = runProgram(binPath(QStringLiteral("quillary-cli")), {QStringLiteral("set"), morning, QStringLiteral("Name"), name});
    EXPECT_EQ(edited.exitCode, 0) << edited.errorOutput.toStdString();
    // The edit's write failed (and would be tried again while the program runs).
    const bool failed = testing_support::waitUntil(
        [&] {
            first.waitForReadyRead(50);
            return log.contains(QStringLiteral("Error while writing the file:"));
        },
        std::chrono::seconds(10));
    ASSERT_TRUE(quitBySignal(first));
    ASSERT_TRUE(failed) << log.toStdString();
    log += QString::fromUtf8(first.readAllStandardError());

    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 3) << "the status of changes that could not be saved";
    EXPECT_EQ(readAll(path), stored) << "the failed writes left the file whole";
    const QStringList recovered = QDir(dataFolder()).entryList({QStringLiteral("workspaces.json.recovered-*")}, QDir::Files);
    ASSERT_EQ(recovered.size(), 1) << log.toStdString();
    const QString recoveryPath = dataFolder() + QLatin1Char('/') + recovered.at(0);
    const QJsonArray copy = QJsonDocument::fromJson(readAll(recoveryPath)).array();
    ASSERT_EQ(copy.size(), 1) << "only the edited workspace fitted";
    EXPECT_EQ(copy.at(0).toObject().value(QLatin1String("id")).toString(), morning);
    EXPECT_EQ(copy.at(0).toObject().value(QLatin1String("name")).toString(), name);
    EXPECT_TRUE(log.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << "the log names the reason: " << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Unknown error"))) << log.toStdString();
    EXPECT_TRUE(log.contains(recoveryPath)) << "the log says where the copy is: " << log.toStdString();

    QProcess next;
    QString nextLog;
    startLogged(next, nextLog, std::nullopt);
    ASSERT_TRUE(next.waitForStarted());
    const bool told = testing_support::waitUntil(
        [&] {
            next.waitForReadyRead(50);
            return nextLog.contains(QStringLiteral("Showing an alert")) && nextLog.contains(recoveryPath);
        },
        std::chrono::seconds(20));
    ASSERT_TRUE(quitBySignal(next));
    EXPECT_TRUE(told) << nextLog.toStdString();
    EXPECT_TRUE(nextLog.contains(QStringLiteral("Changes an earlier quit could not save are kept in"))) << nextLog.toStdString();
    EXPECT_EQ(next.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("name")).toString(), QStringLiteral("Morning"))
        << "the copy is not loaded over the data";
}
