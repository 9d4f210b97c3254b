/*
 * Runs the built quillary-helper and quillary-share programs as separate processes and judges them
 * by exit status, error output and the debug lines of the main program. The fixture tests call
 * start() first, which launches the main program and waits until its bus name is owned, so that a
 * companion finds an instance to talk to. The companion then runs to its end, and waitForLine()
 * gives the instance time to log what reached it. One test does without the fixture, because there
 * the helper itself has to bring the program up.
 */
#include "CompanionProgramTestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using namespace program_test;
using namespace std::chrono_literals;

// The login helper and the share target, each its own program, against the running instance.
using CompanionProgramTest = LoggingProgramTest;

TEST_F(CompanionProgramTest, TheLoginHelperTellsTheRunningInstanceAndEnds)
{
    start();
    // It sends its one URL and nothing of what it might be given.
    const Finished helper = runProgram(binPath(QStringLiteral("quillary-helper")),
        {QStringLiteral("quillary://start/5A1D0C3E-7B21-4F0A-9C55-2E8D1B6F0001"), QStringLiteral("%00")});
    // runProgram() gives -1 for a crash or a run past 20 seconds, so 0 means the helper ended by
    // itself.
    EXPECT_EQ(helper.exitCode, 0) << helper.errorOutput.toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("URL command: run-from-helper"))) << errorOutput.toStdString();
    // The whole list is compared, so a second command, or one built from either argument, would
    // fail here.
    EXPECT_EQ(lines(QStringLiteral("URL command:")), QStringList({QStringLiteral("URL command: run-from-helper")}));
    EXPECT_EQ(first.state(), QProcess::Running);
}

// Not a fixture test: the program under test is started by the helper, so the fixture's QProcess
// could neither watch it nor stop it. The desktop and workspaces are therefore prepared by hand,
// and the program is found and ended through the bus.
TEST(CompanionProgramStartTest, TheLoginHelperStartsQuillaryWithoutItsSearchWindow)
{
    prepareDesktop();
    ASSERT_TRUE(useWorkspaces(QStringLiteral("fixtures/workspaces.json")));
    // Past the first run, whose tutorial would come in place of the search window.
    platform::UserDefaults::standard().setValue(QStringLiteral("openStartUpWindow"), false);
    platform::UserDefaults::standard().synchronize();
    // With the name already owned, the helper would have an instance to tell, and the wait for the
    // name below would pass without any start.
    ASSERT_FALSE(busNameIsOwned());
    // The program it starts writes to the helper's error output, which goes to a file here:
    // it outlives the helper.
    const QString log = testing_support::temporaryRoot() + QStringLiteral("/started.log");
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The rule is set on the helper but meant for the program it starts, which has to inherit it
    // for its debug lines to appear.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("quillary.core.debug=true"));
    helper.setProcessEnvironment(environment);
    helper.setStandardErrorFile(log);
    helper.start(binPath(QStringLiteral("quillary-helper")), {});
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitCode(), 0);
    // The end of the helper does not mean that the program is up yet, so the name gets its own
    // wait.
    ASSERT_TRUE(testing_support::waitUntil(busNameIsOwned, 20s));
    // Opens the file anew on each call, since another process is still adding to it. A file that
    // cannot be opened counts as empty, so a wait simply goes on.
    const auto logged = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return logged().contains(QStringLiteral("Start-up opens no search window")); }, testing_support::patience))
        << logged().toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral("URL command: run-from-helper")));

    // QProcess knows only the helper's process id; the bus knows which process owns the name.
    const QDBusReply<uint> pid
        = QDBusConnection::sessionBus().interface()->servicePid(QStringLiteral("com.kivora.Quillary"));
    // This has to stop the test: a failed reply has the value 0, and kill() with 0 signals the
    // whole process group of the test.
    ASSERT_TRUE(pid.isValid());
    ::kill(pid_t(pid.value()), SIGTERM);
    // The program is no child of this QProcess, so its end is seen by the bus name becoming free.
    EXPECT_TRUE(testing_support::waitUntil([] { return !busNameIsOwned(); }, testing_support::patience));
}

TEST_F(CompanionProgramTest, ASharedLinkOpensTheAddResourceWindowOfTheRunningInstance)
{
    start();
    // Its own escapes (%2F) arrive as they were: the request is decoded once.
    const QString link = QStringLiteral("https://example.org/a%2Fb?q=add-resource/");
    // The link holds a question mark, an equals sign and the text add-resource/ itself, so a
    // target put into the request unescaped could be cut or misread and would give another digest.
    const Finished share = runProgram(binPath(QStringLiteral("quillary-share")), {link});
    EXPECT_EQ(share.exitCode, 0) << share.errorOutput.toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing the Add Resource window"))) << errorOutput.toStdString();
    // The log has only the first 16 hex digits of the target's SHA-256, so equal digests show that
    // the link arrived unchanged.
    EXPECT_EQ(lines(QStringLiteral("Showing the Add Resource window")),
        QStringList({QStringLiteral("Showing the Add Resource window: website_address ") + digest(link)}));
}

TEST_F(CompanionProgramTest, SeveralSharedItemsOpenTheAddResourcesWindow)
{
    start();
    // A folder as a file manager hands it over, by its path (spaces and all), and a link.
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/my projects");
    ASSERT_TRUE(QDir().mkpath(folder));
    const Finished share = runProgram(
        binPath(QStringLiteral("quillary-share")), {folder, QStringLiteral("https://example.org/")});
    EXPECT_EQ(share.exitCode, 0) << share.errorOutput.toStdString();
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing the Add Resources window"))) << errorOutput.toStdString();
    const QStringList shown = lines(QStringLiteral("Showing the Add Resources window"));
    // first() below needs a list that is not empty.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Showing the Add Resources window: folder ")));
    // The items are listed in the order of the arguments, the folder first and the link last.
    EXPECT_TRUE(shown.first().endsWith(
        QStringLiteral(" | website_address ") + digest(QStringLiteral("https://example.org/"))))
        << shown.first().toStdString();
    // The name of the folder may appear nowhere in the log.
    EXPECT_FALSE(errorOutput.contains(QStringLiteral("my projects")));
}

TEST_F(CompanionProgramTest, HostileSharesAreRefusedWithAMessageAndSendNothing)
{
    start();
    const QString fifo = testing_support::temporaryRoot() + QStringLiteral("/pipe");
    // Opening a pipe to read blocks until a writer comes, so a share that opened it would hang and
    // come back as -1 after 20 seconds.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Items are numbered from 1. The overlong one has 20 + 100 * 1024 = 102420 characters against
    // the limit of 32768. In the case with two items the first is good, yet the bad second one
    // refuses the whole share.
    const struct
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{QStringLiteral("https://exa mple.org/")}, "quillary-share: Item 1 is not a valid address. Nothing was shared.\n"},
        {{QStringLiteral("  ")}, "quillary-share: Item 1 is empty. Nothing was shared.\n"},
        {{QStringLiteral("https://example.org/%00")}, "quillary-share: Item 1 holds a control character. Nothing was shared.\n"},
        // The longest argument a command line takes is far below a megabyte.
        {{QStringLiteral("https://example.org/") + QString(100 * 1024, QLatin1Char('a'))},
            "quillary-share: Item 1 is longer than 32768 characters. Nothing was shared.\n"},
        {{QStringLiteral("file://") + fifo}, "quillary-share: Item 1 is neither a regular file nor a folder. Nothing was shared.\n"},
        {{QStringLiteral("https://example.org/"), fifo},
            "quillary-share: Item 2 is neither a regular file nor a folder. Nothing was shared.\n"},
        {{}, "quillary-share: Nothing to share. Nothing was shared.\n"},
    };
    for (const auto &c : cases) {
        // Cut to 60 characters, as one case would otherwise put over 100000 into the trace.
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).left(60).toStdString());
        const Finished share = runProgram(binPath(QStringLiteral("quillary-share")), c.arguments);
        // A refusal has its own status, distinct from the -1 of a crash or a timeout.
        EXPECT_EQ(share.exitCode, 2);
        EXPECT_EQ(share.errorOutput, QString::fromUtf8(c.message));
    }
    // Nothing reached the instance: the next good share is the first URL it hears of.
    ASSERT_EQ(runProgram(binPath(QStringLiteral("quillary-share")), {QStringLiteral("https://example.org/")}).exitCode, 0);
    ASSERT_TRUE(waitForLine(QStringLiteral("Showing the Add Resource window"))) << errorOutput.toStdString();
    EXPECT_EQ(lines(QStringLiteral("URL command:")), QStringList({QStringLiteral("URL command: add-resource/")}));
}

} // namespace
