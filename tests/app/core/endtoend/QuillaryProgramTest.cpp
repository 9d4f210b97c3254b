#include "ProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/WorkspaceNoticeListener.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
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
    ASSERT_TRUE(testing_support::waitUntil([&] { return listener.identifiers.size() == 2; }, std::chrono::seconds(10)));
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

} // namespace

