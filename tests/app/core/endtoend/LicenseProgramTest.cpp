#include "CompanionProgramTestSupport.h"
#include "ProgramTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkspaceNoticeListener.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");

// A first run: the licence agreement has never been answered.
class LicenseProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prepareDesktop();
        platform::UserDefaults::standard().removeValue(QStringLiteral("didAcceptLicense"));
        ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
        ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    }
    void TearDown() override { stop(first); }

    void start(const QStringList &arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(
            QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true;quillary.add.debug=true"));
        first.setProcessEnvironment(environment);
        first.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&first, &QProcess::readyReadStandardError,
            [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
        first.start(programPath(), arguments);
        ASSERT_TRUE(first.waitForStarted());
    }

    QProcess first;
    QString errorOutput;
};

// Nothing a request asks runs before the agreement is accepted: the start that started the
// program, a later start and the share target's Add Resource wait for the answer, and a quit
// (as a Decline would) drops them.
TEST_F(LicenseProgramTest, RequestsWaitForTheAgreementAndATerminationWhileItIsUpDropsThem)
{
    StartListener listener;
    start({QStringLiteral("quillary://start/") + morning});
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return errorOutput.contains(QLatin1String("Showing the licence agreement")); }, testing_support::patience))
        << errorOutput.toStdString();
    ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + morning}), 0);
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2F")}), 0);
    // Both were taken (the hand-over answered) and are held: what they would do has had time.
    testing_support::spinEventLoop(500ms);
    EXPECT_TRUE(listener.identifiers.isEmpty()) << "a workspace started before the licence was accepted";
    EXPECT_FALSE(errorOutput.contains(QLatin1String("Showing the Add Resource"))) << errorOutput.toStdString();

    ::kill(pid_t(first.processId()), SIGTERM);
    // Ends of itself: the quit opens no window and runs no loop that could wait for one.
    ASSERT_TRUE(first.waitForFinished(60000)) << errorOutput.toStdString();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(listener.identifiers.isEmpty());
    EXPECT_FALSE(errorOutput.contains(QLatin1String("Showing the Add Resource")));
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("numberOfRuns")).toInt(), 0);
    // Unanswered: the next start asks again.
    const platform::UserDefaults written(platform::UserDefaults::standardFilePath());
    EXPECT_FALSE(written.value(QStringLiteral("didAcceptLicense")).toBool());
}

// What scripts ask waits for the agreement too. A start by the bus (the desktop's search
// activating the program) does not ask for the agreement at start-up; a script's first request
// asks for it then, and neither a start nor a read is carried out while it is unanswered.
TEST_F(LicenseProgramTest, ScriptsWaitForTheAgreementAndTheFirstAsksForItWhereABusStartPutItOff)
{
    StartListener listener;
    start({QStringLiteral("--dbus-activated")});
    ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 30s)) << errorOutput.toStdString();
    const QString cli = binPath(QStringLiteral("quillary-cli"));
    const Finished started = runProgram(cli, {QStringLiteral("--timeout"), QStringLiteral("3"), QStringLiteral("start"), morning});
    EXPECT_EQ(started.exitCode, 4) << started.errorOutput.toStdString();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return errorOutput.contains(QLatin1String("Showing the licence agreement")); }, testing_support::patience))
        << errorOutput.toStdString();
    const Finished listed = runProgram(cli, {QStringLiteral("--timeout"), QStringLiteral("2"), QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 4) << listed.errorOutput.toStdString();
    EXPECT_TRUE(listener.identifiers.isEmpty()) << "a workspace started before the licence was accepted";

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000)) << errorOutput.toStdString();
    EXPECT_TRUE(listener.identifiers.isEmpty());
    EXPECT_EQ(storedWorkspace(morning).value(QLatin1String("numberOfRuns")).toInt(), 0);
}

// A first run past the agreement: the tutorial is up when the signal comes.
TEST_F(LicenseProgramTest, ATerminationWhileTheTutorialIsUpEndsTheProgramAndTheTutorialComesAgain)
{
    platform::UserDefaults::standard().setValue(QStringLiteral("didAcceptLicense"), true);
    platform::UserDefaults::standard().removeValue(QStringLiteral("openStartUpWindow"));
    ASSERT_TRUE(platform::UserDefaults::standard().synchronize());
    start();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return errorOutput.contains(QLatin1String("Showing the tutorial")); }, testing_support::patience))
        << errorOutput.toStdString();
    EXPECT_FALSE(errorOutput.contains(QLatin1String("Showing the licence agreement")));

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60000)) << errorOutput.toStdString();
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // Not confirmed: the next start shows it again.
    const platform::UserDefaults written(platform::UserDefaults::standardFilePath());
    EXPECT_FALSE(written.value(QStringLiteral("openStartUpWindow")).isValid());
}

} // namespace
