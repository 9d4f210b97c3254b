#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/ScreenReader.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace screen_reader;
using namespace std::chrono_literals;

const QString harbour = QStringLiteral("7C3B9E14-2D6A-4F85-B1E0-93A4C5D2E001");
const QString startLink = QStringLiteral("quillarytest-open://harbour/chart");
const QString finishLink = QStringLiteral("quillarytest-close://harbour/log");
const QString pushButton = QStringLiteral("push button");

// The program on a private X server under openbox, with the accessibility bus of a desktop
// session, read and driven by a screen reader over AT-SPI.
class ScreenReaderProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const QString missing = x11_desktop::missingDesktopTools(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        if (!ScreenReader::launcherIsInstalled())
            GTEST_SKIP() << "no accessibility bus launcher (scripts/deps installs at-spi2-core)";
        prepareDesktop();
        // The workspace's start and finish resources are links, each opened by a program
        // of the desktop that records how it was started.
        using namespace testing_support::desktop;
        writeRecordingEntry(QStringLiteral("quillary-test-open.desktop"), QStringLiteral("Open"), QStringLiteral("%u"),
            {QStringLiteral("x-scheme-handler/quillarytest-open")});
        writeRecordingEntry(QStringLiteral("quillary-test-close.desktop"), QStringLiteral("Close"), QStringLiteral("%u"),
            {QStringLiteral("x-scheme-handler/quillarytest-close")});
        writeDefaults({{QStringLiteral("x-scheme-handler/quillarytest-open"), QStringLiteral("quillary-test-open.desktop")},
            {QStringLiteral("x-scheme-handler/quillarytest-close"), QStringLiteral("quillary-test-close.desktop")}});
        ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/finishable-workspace.json")));
        ASSERT_TRUE(x11_desktop::startWindowManager(windowManager));
        const QString problem = reader.start();
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    }
    void TearDown() override
    {
        stop(program);
        windowManager.terminate();
        windowManager.waitForFinished(5000);
    }

    // The first instance, serving its tree to the screen reader; answers once it owns the bus
    // name and has registered with the accessibility bus.
    void start()
    {
        QProcessEnvironment environment = programEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true"));
        program.setProcessEnvironment(environment);
        QObject::connect(&program, &QProcess::readyReadStandardError, &program,
            [this] { errorOutput += QString::fromUtf8(program.readAllStandardError()); });
        program.start(programPath(), {});
        ASSERT_TRUE(program.waitForStarted());
        ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, testing_support::patience)) << errorOutput.toStdString();
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return !(application = reader.application(QStringLiteral("Quillary"))).isNull(); },
            testing_support::patience))
            << "the program never registered with the accessibility bus: " << reader.tree(ScreenReader::registryRoot()).toStdString();
    }

    // The object on screen in the program's tree, once there is one (null after the wait).
    Accessible waitFor(const QString &role, const QString &name, std::chrono::milliseconds timeout = testing_support::patience)
    {
        Accessible found;
        testing_support::waitUntil([&] { return !(found = reader.find(application, role, name)).isNull(); }, timeout);
        return found;
    }

    std::string shownTree() const { return reader.tree(application).toStdString(); }

    // Shows the search window as a later start does, writes the workspace's name into the
    // search field as assistive tools write, and opens the page with Return; answers the
    // page's button, which reads Start (null when a step failed, the failure reported).
    Accessible openHarboursPage()
    {
        if (runLater({}) != 0) {
            ADD_FAILURE() << "a later start did not hand over";
            return {};
        }
        const Accessible field = waitFor(QStringLiteral("text"), QStringLiteral("Search"));
        if (field.isNull() || !reader.setText(field, QStringLiteral("Harbour"))) {
            ADD_FAILURE() << "no search field to write into:\n" << shownTree();
            return {};
        }
        if (waitFor(QStringLiteral("list item"), QStringLiteral("Workspace Harbour")).isNull()) {
            ADD_FAILURE() << "the workspace is not among the results:\n" << shownTree();
            return {};
        }
        if (!x11_desktop::typeIntoFocusedWindow(
                QStringLiteral("Return"), QStringLiteral("_NET_WM_NAME"), QStringLiteral("Quillary Search"))) {
            ADD_FAILURE() << "the search window never had the keyboard";
            return {};
        }
        const Accessible start = waitFor(pushButton, QStringLiteral("Start"));
        if (start.isNull())
            ADD_FAILURE() << "the page shows no Start button:\n" << shownTree();
        return start;
    }

    ScreenReader reader;
    QProcess windowManager;
    QProcess program;
    Accessible application;
    QString errorOutput;
};

// START on a finishable workspace's page opens its start resources and closes the search
// window; opened again, the page reads FINISH, for the workspace is the running one now.
// FINISH opens the finish resources, and the page reads START again.
TEST_F(ScreenReaderProgramTest, TheStartedWorkspacesPageReadsFinishWhenTheSearchWindowComesBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Accessible start = openHarboursPage();
    ASSERT_FALSE(start.isNull());
    EXPECT_EQ(reader.actionNames(start).value(0), QStringLiteral("Press"));

    ASSERT_TRUE(reader.doAction(start));
    const QStringList opened = testing_support::desktop::waitForRecord(QStringLiteral("quillary-test-open"));
    ASSERT_EQ(opened.value(1), startLink) << errorOutput.toStdString();
    // The window closed as the workspace started.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return reader.find(application, QString(), QStringLiteral("Quillary Search")).isNull(); },
        testing_support::patience))
        << shownTree();

    ASSERT_EQ(runLater({}), 0);
    // Back on the page it left from: once its button is on screen it reads Finish, at the
    // latest a moment later (the started workspace is set once the start resource launched).
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            return !reader.find(application, pushButton, QStringLiteral("Start")).isNull()
                || !reader.find(application, pushButton, QStringLiteral("Finish")).isNull();
        },
        testing_support::patience))
        << shownTree() << errorOutput.toStdString();
    const Accessible finish = waitFor(pushButton, QStringLiteral("Finish"), 10s);
    ASSERT_FALSE(finish.isNull()) << "the started workspace's page does not read Finish:\n" << shownTree();
    EXPECT_TRUE(reader.find(application, pushButton, QStringLiteral("Start")).isNull()) << shownTree();

    ASSERT_TRUE(reader.doAction(finish));
    const QStringList closed = testing_support::desktop::waitForRecord(QStringLiteral("quillary-test-close"));
    EXPECT_EQ(closed.value(1), finishLink) << errorOutput.toStdString();
    EXPECT_FALSE(waitFor(pushButton, QStringLiteral("Start"), 10s).isNull())
        << "the finished workspace's page does not read Start:\n" << shownTree();
}

// The page stays up while the workspace starts and finishes from elsewhere (a later start's
// link, the desktop's "finish" action): its button follows at once, with no key or click on the
// window to wake it.
TEST_F(ScreenReaderProgramTest, TheShownPagesButtonFollowsAStartAndAFinishFromElsewhere)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(openHarboursPage().isNull());

    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + harbour}), 0);
    const QStringList opened = testing_support::desktop::waitForRecord(QStringLiteral("quillary-test-open"));
    ASSERT_EQ(opened.value(1), startLink) << errorOutput.toStdString();
    EXPECT_FALSE(waitFor(pushButton, QStringLiteral("Finish"), 10s).isNull())
        << "the shown page of the started workspace does not read Finish:\n" << shownTree();

    QDBusMessage finish = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"),
        QStringLiteral("/com/kivora/Quillary"), QStringLiteral("org.freedesktop.Application"),
        QStringLiteral("ActivateAction"));
    finish << QStringLiteral("finish-workspace") << QVariantList() << QVariantMap();
    const QDBusMessage answer = QDBusConnection::sessionBus().call(finish);
    ASSERT_NE(answer.type(), QDBusMessage::ErrorMessage) << answer.errorMessage().toStdString();
    const QStringList closed = testing_support::desktop::waitForRecord(QStringLiteral("quillary-test-close"));
    EXPECT_EQ(closed.value(1), finishLink) << errorOutput.toStdString();
    EXPECT_FALSE(waitFor(pushButton, QStringLiteral("Start"), 10s).isNull())
        << "the shown page of the finished workspace does not read Start:\n" << shownTree();
}


// Each window reads as a window named by its title, which is how a screen reader announces it
// when it comes up and finds it among the program's windows; a drawn line reads as a separator
// (passed over), not as an empty frame to walk into; no handle between panes goes unnamed.
TEST_F(ScreenReaderProgramTest, WindowsReadAsFramesByTheirTitlesAndLinesAsNothing)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_FALSE(openHarboursPage().isNull());
    ASSERT_EQ(runLater({QStringLiteral("--edit-workspaces")}), 0);
    ASSERT_FALSE(waitFor(QStringLiteral("list"), QStringLiteral("Workspaces")).isNull()) << shownTree();

    const QList<Accessible> windows = reader.children(application);
    QStringList read;
    for (const Accessible &window : windows)
        read << reader.roleName(window) + QLatin1Char(' ') + reader.name(window);
    EXPECT_TRUE(read.contains(QStringLiteral("frame Quillary Search"))) << shownTree();
    EXPECT_TRUE(read.contains(QStringLiteral("frame Workspace editor"))) << shownTree();
    EXPECT_TRUE(reader.find(application, QStringLiteral("frame"), QString()).isNull()) << shownTree();
    EXPECT_FALSE(reader.find(application, QStringLiteral("separator"), QString()).isNull()) << shownTree();
    EXPECT_TRUE(reader.find(application, QStringLiteral("grip"), QString()).isNull()) << shownTree();
}

} // namespace
