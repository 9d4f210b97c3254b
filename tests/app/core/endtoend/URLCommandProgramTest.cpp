#include "CompanionProgramTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/WorkspaceNoticeListener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

const QString morning = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001");
const QString morningLink = QStringLiteral("5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0101");

using URLCommandProgramTest = LoggingProgramTest;

// Each command of the scheme from a second start of the program, as another program sends it.
TEST_F(URLCommandProgramTest, EachCommandFromASecondProcessActsInTheRunningInstance)
{
    StartListener starts;
    start();
    // Showing shows the page and starts nothing.
    ASSERT_EQ(runLater({QStringLiteral("quillary://show/") + morning}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing the workspace ") + morning)) << errorOutput.toStdString();
    // The login helper's URL changes nothing visible once the program runs.
    ASSERT_EQ(runLater({QStringLiteral("quillary://run-from-helper")}), 0);
    // A resource's identifier runs that resource alone.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + morningLink}), 0);
    EXPECT_TRUE(testing_support::desktop::waitForRecord(QStringLiteral("quillary-test-morning"))
                    .contains(QStringLiteral("quillarytest-morning://start")));
    EXPECT_TRUE(starts.identifiers.isEmpty());
    // The workspace's: started, by "start/" and by the bare form.
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/") + morning}), 0);
    ASSERT_EQ(runLater({QStringLiteral("quillary://") + morning}), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return starts.identifiers.size() == 2; }, testing_support::patience));
    EXPECT_EQ(starts.identifiers, QStringList({morning, morning}));

    EXPECT_EQ(lines(QStringLiteral("URL command:")),
        QStringList({QStringLiteral("URL command: show/"), QStringLiteral("URL command: run-from-helper"),
            QStringLiteral("URL command: start/"), QStringLiteral("URL command: start/"),
            QStringLiteral("URL command: (bare identifier)")}));
    EXPECT_TRUE(lines(QStringLiteral("Showing an alert")).isEmpty()) << errorOutput.toStdString();
}

// A later start hands its request over before it makes anything of a window: it works where
// no display can be used (a terminal of the same session), and an option of the toolkit's own
// still reaches the toolkit instead of being taken for a URL.
TEST_F(URLCommandProgramTest, ALaterStartHandsOverWithoutADisplayAndLeavesToolkitOptionsToTheToolkit)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
    };
    const QString show = QStringLiteral("quillary://show/") + morning;
    const std::vector<Case> cases {
        {"no usable display", {show}},
        {"the toolkit's -platform option", {QStringLiteral("-platform"), QStringLiteral("offscreen"), show}},
    };
    start();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    for (qsizetype i = 0; i < qsizetype(cases.size()); ++i) {
        const Case &c = cases.at(std::size_t(i));
        SCOPED_TRACE(c.name);
        QProcess later;
        later.setProcessEnvironment(environment);
        later.setProcessChannelMode(QProcess::ForwardedChannels);
        later.start(programPath(), c.arguments);
        ASSERT_TRUE(later.waitForFinished(30000));
        EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later.exitCode(), 0);
        EXPECT_TRUE(waitForLine(QStringLiteral("Showing the workspace ") + morning, i + 1)) << errorOutput.toStdString();
    }
    EXPECT_EQ(lines(QStringLiteral("URL command:")).size(), 2) << errorOutput.toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Showing an alert")).isEmpty()) << errorOutput.toStdString();
}

TEST_F(URLCommandProgramTest, AnIdentifierThatNothingHasIsReportedWithItsDecodedText)
{
    start();
    ASSERT_EQ(runLater({QStringLiteral("quillary://start/ab%20cd")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing an alert"))) << errorOutput.toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Showing an alert")).first().contains(
        QStringLiteral("Workspace or resource with \"ab cd\" identifier could not be found")))
        << errorOutput.toStdString();
}

TEST_F(URLCommandProgramTest, SharedURLsAndListsOpenTheirWindowsWithoutTellingTheLogTheTarget)
{
    start();
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2Fsecret%3Ftoken%3D1")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing the Add Resource window"))) << errorOutput.toStdString();
    EXPECT_EQ(lines(QStringLiteral("Showing the Add Resource window")),
        QStringList({QStringLiteral("Showing the Add Resource window: website_address ")
            + digest(QStringLiteral("https://example.org/secret?token=1"))}));
    EXPECT_FALSE(errorOutput.contains(QStringLiteral("token"))) << errorOutput.toStdString();
}

TEST_F(URLCommandProgramTest, AnEscapedNulInASharedURLIsRefusedAndAddsNothing)
{
    start();
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2F%00")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing an alert"))) << errorOutput.toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Showing an alert")).first().contains(QStringLiteral("could not decode URL")));
    EXPECT_TRUE(lines(QStringLiteral("Showing the Add Resource")).isEmpty());
}

TEST_F(URLCommandProgramTest, AURLOfAMegabyteIsRefusedAndAddsNothing)
{
    start();
    // Too long for a command line: sent as a desktop would, over the bus.
    QDBusMessage open = QDBusMessage::createMethodCall(QStringLiteral("com.kivora.Quillary"),
        QStringLiteral("/com/kivora/Quillary"), QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    open << QStringList({QStringLiteral("quillary://add-resource/https%3A%2F%2Fexample.org%2F")
                         + QString(1024 * 1024, QLatin1Char('a'))})
         << QVariantMap();
    ASSERT_EQ(QDBusConnection::sessionBus().call(open).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing an alert"))) << errorOutput.left(2000).toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Showing an alert")).first().contains(QStringLiteral("could not decode URL")));
    EXPECT_EQ(lines(QStringLiteral("Refused a URL of")).size(), 1);
    EXPECT_TRUE(lines(QStringLiteral("Showing the Add Resource")).isEmpty());
}

// A program sending bad links: each would raise an alert, but one stands at a time, the next
// link waiting for its answer, and what waits is bounded (one line in the log past it).
TEST_F(URLCommandProgramTest, AFloodOfBadLinksRaisesOneAlertAtATimeAndIsBounded)
{
    start();
    QStringList links;
    for (int i = 0; i < 100; ++i)
        links.append(QStringLiteral("quillary://show/no-such-%1").arg(i));
    ASSERT_EQ(runLater(links), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing an alert"))) << errorOutput.toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("Too many links are waiting"))) << errorOutput.toStdString();
    // Every link was taken by now; the rest wait behind the one alert.
    testing_support::spinEventLoop(500ms);
    EXPECT_EQ(lines(QStringLiteral("Showing an alert")).size(), 1) << errorOutput.toStdString();
    EXPECT_EQ(lines(QStringLiteral("URL command:")).size(), 1);
    // The quit ends the alert and drops what waits.
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(lines(QStringLiteral("Showing an alert")).size(), 1);
}

} // namespace

namespace {

// An address that runs what it carries becomes no resource, from any program: the refusal is
// the one of any address no kind takes, and no Add Resource window opens (a list holding one
// is refused as its other bad items are, tests/share).
TEST_F(URLCommandProgramTest, ScriptAddressesAreRefusedAsResources)
{
    start();
    ASSERT_EQ(runLater({QStringLiteral("quillary://add-resource/javascript%3Aalert(document.cookie)")}), 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing an alert"))) << errorOutput.toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Showing an alert")).first().contains(
        QStringLiteral("Quillary does not support this item.")))
        << errorOutput.toStdString();
    EXPECT_TRUE(lines(QStringLiteral("Showing the Add Resource")).isEmpty()) << errorOutput.toStdString();
}

} // namespace
