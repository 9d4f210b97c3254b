#include "app/resources/AppRunner.h"

#include "app/model/Application.h"
#include "platform/LaunchError.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support::desktop;
using namespace std::chrono_literals;

namespace {

// A private desktop with an editor that takes files, a viewer as the default for text,
// a handler of the custom scheme "quillarytest" and a terminal that takes no arguments.
class AppRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        editor = writeRecordingEntry(QStringLiteral("quillary-editor.desktop"), QStringLiteral("Editor"),
            QStringLiteral("%F"), {QStringLiteral("text/plain")});
        writeRecordingEntry(QStringLiteral("quillary-viewer.desktop"), QStringLiteral("Viewer"), QStringLiteral("%F"),
            {QStringLiteral("text/plain")});
        writeRecordingEntry(QStringLiteral("quillary-handler.desktop"), QStringLiteral("Handler"), QStringLiteral("%u"),
            {QStringLiteral("x-scheme-handler/quillarytest")});
        terminal = writeRecordingEntry(QStringLiteral("quillary-terminal.desktop"), QStringLiteral("Terminal"),
            QString(), {}, {QStringLiteral("TerminalEmulator")});
        writeDefaults({{QStringLiteral("text/plain"), QStringLiteral("quillary-viewer.desktop")},
            {QStringLiteral("x-scheme-handler/quillarytest"), QStringLiteral("quillary-handler.desktop")}});
        document = root() + QStringLiteral("/notes for today.txt");
        QFile file(document);
        file.open(QIODevice::WriteOnly);
        file.write("notes\n");
    }

    QString editor;
    QString terminal;
    QString document;
};

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

TEST_F(AppRunnerTest, AFileOpensWithItsDefaultApplication)
{
    AppRunner runner;
    ASSERT_TRUE(runner.run(std::nullopt, QUrl::fromLocalFile(document), false));
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-viewer")).value(1), document);
    EXPECT_FALSE(QFileInfo::exists(recordPath(QStringLiteral("quillary-editor"))));
}

TEST_F(AppRunnerTest, AFileOpensWithTheChosenApplication)
{
    AppRunner runner;
    ASSERT_TRUE(runner.run(editor, QUrl::fromLocalFile(document), false));
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-editor")).value(1), document);
}

TEST_F(AppRunnerTest, ACustomUrlReachesItsSchemeHandler)
{
    const QUrl url(QStringLiteral("quillarytest://open/item?name=a%20b&x=1"));
    AppRunner runner;
    ASSERT_TRUE(runner.run(std::nullopt, url, false));
    const QStringList record = waitForRecord(QStringLiteral("quillary-handler"));
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(QUrl(record.at(1)), url);
}

TEST_F(AppRunnerTest, AnApplicationStartsAloneByPathAndByDesktopId)
{
    AppRunner runner;
    ASSERT_TRUE(runner.run(editor, std::nullopt, false));
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-editor")).size(), 1); // its working directory, no argument

    ASSERT_TRUE(runner.run(QStringLiteral("quillary-viewer.desktop"), std::nullopt, false));
    EXPECT_EQ(waitForRecord(QStringLiteral("quillary-viewer")).size(), 1);
}

TEST_F(AppRunnerTest, AFolderOpenedWithATerminalBecomesItsWorkingDirectory)
{
    QTemporaryDir folder(root() + QStringLiteral("/project XXXXXX"));
    AppRunner runner;
    ASSERT_TRUE(runner.run(terminal, QUrl::fromLocalFile(folder.path()), false));
    const QStringList record = waitForRecord(QStringLiteral("quillary-terminal"));
    ASSERT_EQ(record.size(), 1); // the working directory; no argument, which the entry does not take
    EXPECT_EQ(canonical(record.first()), canonical(folder.path()));
}

TEST_F(AppRunnerTest, ABundleStartsItsProgramWithTheUrl)
{
    const QString bundle = root() + QStringLiteral("/Helper Plugin.app");
    QDir().mkpath(bundle + QStringLiteral("/Contents/Linux"));
    QFile info(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
               "<key>CFBundleExecutable</key><string>helper</string></dict></plist>");
    info.close();
    ASSERT_TRUE(
        QFile::rename(writeRecorder(QStringLiteral("helper")), bundle + QStringLiteral("/Contents/Linux/helper")));

    const QUrl url(QStringLiteral("quillaryplugin://run/?id=A1"));
    AppRunner runner;
    ASSERT_TRUE(runner.run(bundle, url, false));
    EXPECT_EQ(waitForRecord(QStringLiteral("helper")).value(1), url.toString());
}

TEST_F(AppRunnerTest, TheCompletionRunsOnceAfterTheProgramHasStarted)
{
    AppRunner runner;
    int calls = 0;
    ASSERT_TRUE(runner.run(editor, QUrl::fromLocalFile(document), false, 0, [&] { ++calls; }));
    EXPECT_EQ(calls, 0) << "never before run() has returned";
    ASSERT_TRUE(runner.launchedApplication());
    EXPECT_GT(runner.launchedApplication()->processIdentifier, 0);
    EXPECT_EQ(runner.launchedApplication()->applicationPath, editor);

    ASSERT_TRUE(testing_support::waitUntil([&] { return calls == 1; }));
    EXPECT_FALSE(runner.launchedApplication());
    testing_support::spinEventLoop(100ms);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(waitForRecord(QStringLiteral("quillary-editor")).isEmpty());
}

TEST_F(AppRunnerTest, ALaterRunReplacesTheEarlierCompletion)
{
    AppRunner runner;
    int first = 0;
    int second = 0;
    ASSERT_TRUE(runner.run(editor, std::nullopt, false, 0, [&] { ++first; }));
    ASSERT_TRUE(runner.run(QStringLiteral("quillary-viewer.desktop"), std::nullopt, false, 0, [&] { ++second; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return second == 1; }));
    testing_support::spinEventLoop(100ms);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AppRunnerTest, AHiddenRunKeepsItsApplicationForTheHidingTime)
{
    AppRunner runner;
    EXPECT_EQ(runner.hidingTime(), 2000ms);
    runner.setHidingTime(800ms);
    ASSERT_TRUE(runner.run(editor, std::nullopt, true));
    ASSERT_TRUE(runner.appForHiding());
    EXPECT_EQ(runner.appForHiding()->applicationPath, editor);
    testing_support::spinEventLoop(600ms);
    EXPECT_TRUE(runner.appForHiding()) << "still within the hiding time";
    EXPECT_TRUE(testing_support::waitUntil([&] { return !runner.appForHiding(); }));

    ASSERT_TRUE(runner.run(editor, std::nullopt, false));
    EXPECT_FALSE(runner.appForHiding()) << "a visible run hides nothing";
}

TEST_F(AppRunnerTest, EachHiddenRunHasItsOwnHidingTime)
{
    AppRunner runner;
    runner.setHidingTime(1000ms);
    ASSERT_TRUE(runner.run(editor, std::nullopt, true));
    testing_support::spinEventLoop(600ms);
    ASSERT_TRUE(runner.run(QStringLiteral("quillary-viewer.desktop"), std::nullopt, true));
    // The first run's time ends now; the second run's application is still kept.
    testing_support::spinEventLoop(600ms);
    ASSERT_TRUE(runner.appForHiding());
    EXPECT_TRUE(runner.appForHiding()->applicationPath.endsWith(QStringLiteral("quillary-viewer.desktop")));
    EXPECT_TRUE(testing_support::waitUntil([&] { return !runner.appForHiding(); }));
}

TEST_F(AppRunnerTest, FailuresLeaveNothingLaunched)
{
    struct Case
    {
        const char *name;
        std::optional<QString> application;
        std::optional<QUrl> url;
        QString domain;
        int code;
    };
    const Case cases[] = {
        {"nothing to open", std::nullopt, std::nullopt, QStringLiteral("AppRunnerError"),
            int(AppRunnerError::cannotRun)},
        {"empty path and no URL", QString(), std::nullopt, QStringLiteral("AppRunnerError"),
            int(AppRunnerError::cannotRun)},
        {"missing desktop entry", root() + QStringLiteral("/gone.desktop"), std::nullopt,
            platform::LaunchError::ownDomain(), platform::LaunchError::NotFound},
        {"unknown desktop-file id", QStringLiteral("quillary-gone.desktop"), std::nullopt,
            platform::LaunchError::ownDomain(), platform::LaunchError::NotFound},
        {"missing bundle", root() + QStringLiteral("/Gone.app"), QUrl(QStringLiteral("quillarytest://x")),
            platform::LaunchError::ownDomain(), platform::LaunchError::NotFound},
        {"scheme without handler", std::nullopt, QUrl(QStringLiteral("quillary-unhandled://x")),
            platform::LaunchError::ownDomain(), platform::LaunchError::NoHandler},
    };
    for (const Case &c : cases) {
        AppRunner runner;
        bool called = false;
        const auto result = runner.run(c.application, c.url, true, 0, [&] { called = true; });
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().domain(), c.domain) << c.name;
        EXPECT_EQ(result.error().code(), c.code) << c.name;
        EXPECT_FALSE(result.error().localizedDescription().isEmpty()) << c.name;
        EXPECT_FALSE(runner.launchedApplication()) << c.name;
        EXPECT_FALSE(runner.appForHiding()) << c.name;
        testing_support::spinEventLoop(20ms);
        EXPECT_FALSE(called) << c.name;
    }
}

TEST(AppRunnerOptions, HiddenRunsAskForHidingWithoutActivation)
{
    struct Case
    {
        bool hidden;
        AppRunner::LaunchOptions extra;
        AppRunner::LaunchOptions expected;
    };
    const Case cases[] = {
        {false, 0, 0x10000},
        {true, 0, 0x110200},
        {false, 0x4, 0x10004},
        {true, 0x80000, 0x190200},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppRunner::launchOptions(c.hidden, c.extra), c.expected) << c.hidden << " " << c.extra;
}
