#include "ProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/WorkspaceNoticeListener.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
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

