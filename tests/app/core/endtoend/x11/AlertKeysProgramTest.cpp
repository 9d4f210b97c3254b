#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/WorkspaceNoticeListener.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using namespace x11_desktop;

using namespace program_test;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");
const QString gaps = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0003");

// The first instance on the X server; its alerts are told on its error output, and keys are
// typed into them as a user does.
class AlertKeysProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
            GTEST_SKIP() << "xdotool and xprop are needed to type into the program";
        prepareDesktop();
    }
    void TearDown() override { stop(first); }

    static void useWorkspaces(const QString &fixture)
    {
        ASSERT_TRUE(program_test::useWorkspaces(QStringLiteral("../fixtures/") + fixture));
    }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true"));
        first.setProcessEnvironment(environment);
        QObject::connect(&first, &QProcess::readyReadStandardError,
            &first, [this] { errorOutput += QString::fromUtf8(first.readAllStandardError()); });
        first.start(programPath(), {});
        ASSERT_TRUE(first.waitForStarted());
    }

    qsizetype alertCount() const { return errorOutput.count(QLatin1String("Showing an alert: ")); }
    bool waitForAlert(qsizetype count)
    {
        return testing_support::waitUntil([&] { return alertCount() >= count; }, testing_support::patience);
    }

    // Types the key into the alert, as a user does, once the alert has the keyboard.
    static bool type(const QString &key)
    {
        return typeIntoFocusedWindow(
            key, QStringLiteral("_NET_WM_WINDOW_TYPE"), QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG"));
    }

    QProcess first;
    QString errorOutput;
    StartListener listener;
};

TEST_F(AlertKeysProgramTest, AURLThatComesDuringTheStartUpAlertIsHandledAfterIt)
{
    useWorkspaces(QStringLiteral("workspaces-damaged.json"));
    start();
    ASSERT_TRUE(waitForAlert(1)) << errorOutput.toStdString();
    // The first instance answers while its start-up alert is open.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + morning}), 0);
    testing_support::spinEventLoop(300ms);
    EXPECT_TRUE(listener.identifiers.isEmpty()) << "nothing starts while the alert is open";

    ASSERT_TRUE(type(QStringLiteral("Return")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !listener.identifiers.isEmpty(); }, testing_support::patience));
    EXPECT_EQ(listener.identifiers, QStringList {morning});
}

TEST_F(AlertKeysProgramTest, EscapeAnswersCancelInAThreeButtonAlert)
{
    useWorkspaces(QStringLiteral("workspaces-empty-resource.json"));
    start();
    ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
    // A start resource has lost its target: the start asks what to do.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + gaps}), 0);
    ASSERT_TRUE(waitForAlert(1)) << errorOutput.toStdString();

    ASSERT_TRUE(type(QStringLiteral("Escape")));
    // The alert is gone, and the next request shows a new one: the program is free again.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + gaps}), 0);
    ASSERT_TRUE(waitForAlert(2)) << errorOutput.toStdString();
    EXPECT_TRUE(listener.identifiers.isEmpty()) << "Cancel: the workspace did not start";
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(storedWorkspace(gaps).value(QLatin1String("numberOfRuns")).toInt(), 0);
}

} // namespace

