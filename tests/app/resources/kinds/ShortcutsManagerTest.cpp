/*
 * Checks how ShortcutsManager finds the shortcuts tool, runs it, and turns its output into names,
 * folder groups or an error. A fake tool gives prepared answers and records its calls, so the
 * tests compare both the results and the exact arguments. PATH and the settings have to be in
 * place before a manager is asked, and the tests mostly make a new manager after changing them.
 * The folder list of the last load is reached through static methods and does not depend on any
 * one manager.
 */
#include "app/resources/kinds/ShortcutsManager.h"

#include "tests/support/FakeShortcutsTool.h"
#include "KindTestSupport.h"
#include "platform/LaunchError.h"
#include "tests/support/DesktopEntryFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The title of the group for names that no folder lists.
QString other()
{
    return QStringLiteral("Other");
}

// A PATH on which no shortcuts tool can be found.
void hideEveryTool()
{
    // The folder exists but stays empty. PATH is replaced and not extended, so a tool installed on
    // the machine cannot be found either.
    const QString empty = testing_support::temporaryRoot() + QStringLiteral("/empty-bin");
    QDir().mkpath(empty);
    qputenv("PATH", empty.toUtf8());
}

} // namespace

// A missing tool gives empty lists and no error. Loading still gives one group without names, so a
// caller can tell "loaded, but nothing there" from "not loaded yet", which is an empty list.
TEST(ShortcutsManager, WithoutTheToolNothingIsListedAndOneEmptyGroupRemains)
{
    hideEveryTool();
    ShortcutsManager manager;
    EXPECT_FALSE(manager.isShortcutsAppInstalled());
    EXPECT_TRUE(manager.listShortcuts().isEmpty());
    EXPECT_TRUE(manager.listFolders().isEmpty());
    EXPECT_TRUE(manager.listShortcuts(QStringLiteral("Work")).isEmpty());

    EXPECT_TRUE(ShortcutsManager::shortcutFolders().isEmpty()) << "nothing before the first load";
    const QList<ShortcutFolder> expected {{other(), {}}};
    EXPECT_EQ(ShortcutsManager::loadShortcutFolders(), expected);
    EXPECT_EQ(ShortcutsManager::shortcutFolders(), expected);

    // A setting that names something that is not a program counts as no tool as well.
    FakeShortcutsTool tool;
    // Leaves the file in place and takes away only the right to execute it.
    QFile::setPermissions(tool.path(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_FALSE(ShortcutsManager().isShortcutsAppInstalled());
}

// In the second half both tools exist and PATH is unchanged, so the tool named by the setting wins
// over the one on PATH.
TEST(ShortcutsManager, TheToolIsFoundOnPathOrThroughTheSetting)
{
    FakeShortcutsTool onPath(QStringLiteral("bin"), false);
    qputenv("PATH", (onPath.folder() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    EXPECT_EQ(ShortcutsManager().toolPath(), onPath.path());
    EXPECT_TRUE(ShortcutsManager().isShortcutsAppInstalled());

    FakeShortcutsTool chosen(QStringLiteral("chosen"));
    EXPECT_EQ(ShortcutsManager().toolPath(), chosen.path());
    chosen.setShortcuts({QStringLiteral("Chosen")});
    // Shows that the chosen tool is also the one that gets run: only its list holds this name.
    EXPECT_EQ(ShortcutsManager().listShortcuts(), QStringList {QStringLiteral("Chosen")});
}

// Each name a folder lists takes its first copy out of the full list. From Plan Day, Backup,
// Stretch, Backup, Water Plants, the folder "Work Things" takes the first Backup and Plan Day, and
// "Home" takes Water Plants. Stretch and the second Backup remain, in that order.
TEST(ShortcutsManager, ShortcutsAreGroupedByFolderWithTheRestUnderOther)
{
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Plan Day"), QStringLiteral("Backup"), QStringLiteral("Stretch"),
        QStringLiteral("Backup"), QStringLiteral("Water Plants")});
    tool.setFolders({QStringLiteral("Work Things"), QStringLiteral("Empty"), QStringLiteral("Home")});
    tool.setFolder(QStringLiteral("Work Things"), {QStringLiteral("Backup"), QStringLiteral("Plan Day")});
    tool.setFolder(QStringLiteral("Home"), {QStringLiteral("Water Plants")});

    // Groups follow the order of the folders and names the order within their folder, with the
    // rest at the end. "Empty" has no names and gets no group.
    const QList<ShortcutFolder> expected {
        {QStringLiteral("Work Things"), {QStringLiteral("Backup"), QStringLiteral("Plan Day")}},
        {QStringLiteral("Home"), {QStringLiteral("Water Plants")}},
        // One of the two copies of a name stays when a folder lists it once.
        {other(), {QStringLiteral("Stretch"), QStringLiteral("Backup")}},
    };
    EXPECT_EQ(ShortcutsManager::loadShortcutFolders(), expected);
    EXPECT_EQ(ShortcutsManager::shortcutFolders(), expected);

    // One call for all names, one for the folders, then one for each folder, even for one that
    // turns out empty. Reading shortcutFolders() after the load adds no call.
    const QList<QStringList> calls {
        {QStringLiteral("list")},
        {QStringLiteral("list"), QStringLiteral("--folders")},
        {QStringLiteral("list"), QStringLiteral("-f"), QStringLiteral("Work Things")},
        {QStringLiteral("list"), QStringLiteral("-f"), QStringLiteral("Empty")},
        {QStringLiteral("list"), QStringLiteral("-f"), QStringLiteral("Home")},
    };
    EXPECT_EQ(tool.calls(), calls);
}

// Only line feeds separate lines. A single bad byte discards the whole output, including the line
// "Day", which would be readable by itself.
TEST(ShortcutsManager, OutputLinesAreTheNonEmptyOnesAndNeedUtf8)
{
    struct Case
    {
        const char *name;
        QByteArray output;
        QStringList lines;
    };
    const Case cases[] = {
        {"an empty line between and a line feed at the end", "Plan Day\n\nBackup\n",
            {QStringLiteral("Plan Day"), QStringLiteral("Backup")}},
        {"a carriage return stays part of its line", "One\r\nTwo", {QStringLiteral("One\r"), QStringLiteral("Two")}},
        {"UTF-8 names", "Caf\xc3\xa9\n", {QStringLiteral("Caf\u00e9")}},
        {"output that is not UTF-8 gives nothing", "Plan\xff\nDay\n", {}},
        {"no output", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShortcutsManager::lines(c.output), c.lines);
    }
}

// Messages in the error output come first, and one of them makes the run fail even with status 0.
// Only when there is none does the status count; the text is then the trimmed error output, or a
// sentence with the status if there is no output.
TEST(ShortcutsManager, ARunFailsWithTheToolsMessagesOrItsStatus)
{
    struct Case
    {
        const char *name;
        QByteArray errorOutput;
        int status;
        std::optional<QString> message; // none: the run succeeds
    };
    // In the first case the quoted texts after "Code=12" and "code=" are taken and joined with a
    // space, giving "First problem Second". The domain and the user info are dropped.
    const Case cases[] = {
        {"two messages, the second with a lower-case code and no digits",
            "Error Domain=WFError Code=12 \"First problem\" UserInfo={}\nerror: code= \"Second\"\n", 0,
            QStringLiteral("First problem Second")},
        {"a quote never closed takes the rest of the text", "Error Code=3 \"The rest of it", 0,
            QStringLiteral("The rest of it")},
        {"an empty message is no error", "Code=4 \"\"", 0, std::nullopt},
        {"error output without a message is ignored", "just a warning\n", 0, std::nullopt},
        {"error output that is not UTF-8 is ignored", "Code=1 \"\xff\"", 0, std::nullopt},
        {"a message wins over the status", "Code=9 \"Shortcut not found\"", 1, QStringLiteral("Shortcut not found")},
        {"a failing status without a message gives the error output", "  something broke\n", 3,
            QStringLiteral("something broke")},
        {"a failing status without any output says so", "", 3,
            QStringLiteral("The shortcuts tool ended with status 3.")},
    };
    FakeShortcutsTool tool;
    tool.setShortcuts({QStringLiteral("Plan Day")});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both the error output and the status are set in each round, as the one tool serves all
        // cases and would keep the values of the case before.
        tool.setErrorOutput(c.errorOutput);
        tool.setStatus(c.status);
        const auto output = ShortcutsManager().run({QStringLiteral("list")});
        if (!c.message) {
            // The text after << is evaluated only when the assertion fails, which is when there is
            // an error to read.
            ASSERT_TRUE(output) << output.error().localizedDescription().toStdString();
            EXPECT_EQ(*output, QByteArray("Plan Day\n"));
            continue;
        }
        ASSERT_FALSE(output);
        EXPECT_TRUE(output.error().is(ShortcutsError::commandError));
        EXPECT_EQ(output.error().localizedDescription(), *c.message);
    }
    // A failed listing is an empty list.
    tool.setStatus(1);
    // The error is not passed on, so a caller of listShortcuts cannot tell a failed listing from
    // an empty one.
    EXPECT_TRUE(ShortcutsManager().listShortcuts().isEmpty());
}

// Being installed means only that a program file was found; that it cannot start shows in run().
// The error keeps the domain of launch errors, which sets it apart from errors the tool reports.
TEST(ShortcutsManager, AToolThatCannotStartIsALaunchError)
{
    FakeShortcutsTool tool;
    tool.write(QStringLiteral("shortcuts"), "#!/nonexistent/interpreter\n");
    ShortcutsManager manager;
    ASSERT_TRUE(manager.isShortcutsAppInstalled());
    const auto output = manager.run({QStringLiteral("list")});
    ASSERT_FALSE(output);
    EXPECT_EQ(output.error().domain(), platform::LaunchError::ownDomain());
    EXPECT_FALSE(output.error().is(ShortcutsError::commandError));
}

namespace {

// Whether the process is gone, or ended and only waits to be reaped.
bool hasEnded(qint64 pid)
{
    // If the file cannot be opened, the process is taken to be gone.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    // The program's name stands in parentheses and may itself hold spaces or a closing one, so the
    // last one in the line is looked for.
    const qsizetype close = line.lastIndexOf(')');
    // The state letter comes one space after the parenthesis: in "12 (sleep) Z 1" it is at 9 and
    // the letter at 11. The size is checked first, so a line that is cut short is not read past
    // its end.
    return close >= 0 && line.size() > close + 2 && (line.at(close + 2) == 'Z' || line.at(close + 2) == 'X');
}

} // namespace

// Values that make no sense as a limit, such as zero, a negative number or a text, fall back to
// the default. One that is too large is cut to 24 hours instead, so a run can never be left
// without a limit.
TEST(ShortcutsManager, TheRunTimeOutAndDelaysAreSettingsWithDefaults)
{
    struct Case
    {
        const char *name;
        QVariant setting;
        std::chrono::milliseconds expected;
    };
    const Case cases[] = {
        {"unset", QVariant(), ShortcutsManager::defaultRunTimeout},
        {"seconds", QVariant(2.5), std::chrono::milliseconds(2500)},
        {"zero", QVariant(0), ShortcutsManager::defaultRunTimeout},
        {"negative", QVariant(-5), ShortcutsManager::defaultRunTimeout},
        {"not a number", QVariant(QStringLiteral("soon")), ShortcutsManager::defaultRunTimeout},
        {"beyond a day", QVariant(1e12), std::chrono::hours(24)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platform::UserDefaults::standard().setValue(ShortcutsManager::runTimeoutSettingKey(), c.setting);
        EXPECT_EQ(ShortcutsManager().runTimeout(), c.expected);
    }
    EXPECT_GE(ShortcutsManager::defaultRunTimeout, std::chrono::seconds(60)) << "long enough for real shortcuts";

    // The delays after a run: half a second before launching ends, a second for the input file.
    EXPECT_EQ(ShortcutsManager().launchEndDelay(), std::chrono::milliseconds(500));
    EXPECT_EQ(ShortcutsManager().inputFileLifetime(), std::chrono::milliseconds(1000));
    // The delays are set in milliseconds, unlike the time limit, which is in seconds: 50 here
    // means 50 ms, while 2.5 above means 2500 ms.
    platform::UserDefaults::standard().setValue(ShortcutsManager::launchEndDelaySettingKey(), 50);
    platform::UserDefaults::standard().setValue(ShortcutsManager::inputFileLifetimeSettingKey(), -1);
    EXPECT_EQ(ShortcutsManager().launchEndDelay(), std::chrono::milliseconds(50));
    EXPECT_EQ(ShortcutsManager().inputFileLifetime(), std::chrono::milliseconds(1000)) << "not a delay: the default";
}

// run() blocks until the tool ends or the limit is reached. Stopping the tool alone would not be
// enough, since a process it has started could live on, so the test follows that process too.
TEST(ShortcutsManager, AToolThatHangsIsStoppedWithWhatItStartedAndTheRunFails)
{
    FakeShortcutsTool tool(QStringLiteral("bin"), false);
    qputenv("PATH", (tool.folder() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    platform::UserDefaults::standard().setValue(ShortcutsManager::runTimeoutSettingKey(), 0.3);
    tool.hangOnce();

    const auto output = ShortcutsManager().run({QStringLiteral("run"), QStringLiteral("Stuck")});
    ASSERT_FALSE(output);
    EXPECT_TRUE(output.error().is(ShortcutsError::commandError));
    EXPECT_EQ(output.error().localizedDescription(),
        QStringLiteral("The shortcut did not finish within 0.3 seconds and was stopped."));
    // Must come before the wait: no process has the number 0, so hasEnded would answer true at
    // once and prove nothing.
    ASSERT_GT(tool.sleeper(), 0) << "the tool hung";
    // The process may take a moment to go after it is stopped, so its end is waited for.
    EXPECT_TRUE(testing_support::waitUntil([&] { return hasEnded(tool.sleeper()); }))
        << "what the tool started ends with it";

    // The next run is not held up.
    tool.setShortcuts({QStringLiteral("After")});
    EXPECT_EQ(ShortcutsManager().listShortcuts(), QStringList {QStringLiteral("After")});
}

// The name is full of characters a shell would act on. It has to arrive as one argument, with the
// quotes, the semicolon and the star still in it.
TEST(ShortcutsManager, ArgumentsReachTheToolUnchanged)
{
    FakeShortcutsTool tool;
    const QString name = QStringLiteral("Say \"hi\"; $(touch pwned) & 'more' *");
    ASSERT_TRUE(
        ShortcutsManager().run({QStringLiteral("run"), name, QStringLiteral("-i"), QStringLiteral("/no/file")}));
    const QList<QStringList> calls {{QStringLiteral("run"), name, QStringLiteral("-i"), QStringLiteral("/no/file")}};
    EXPECT_EQ(tool.calls(), calls);
    // This file would appear if a shell had carried out the command within the name.
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}

// The name becomes the value of a query, where a bare "&" would end it and a "+" may be read as a
// space.
TEST(ShortcutsManager, OpeningAShortcutEncodesEverythingButUnreservedCharacters)
{
    using namespace testing_support;
    desktop::isolate();
    // Has to be in place before openShortcut is called, as the link goes to the program registered
    // for its scheme.
    DesktopEntryFixture shortcutsApp(
        QStringLiteral("quillary-shortcuts"), {QStringLiteral("x-scheme-handler/shortcuts")});

    // Covers each kind of character: a space becomes %20, "/" becomes %2F, "%" itself becomes %25,
    // and the accented letter becomes its two UTF-8 bytes, %C3%A9. The last four characters,
    // "-._~", stay as they are.
    const QString name = QStringLiteral("Morning Routine & Co/1+1=2 100%#x Caf\u00e9-._~");
    const QByteArray expected
        = "shortcuts://open-shortcut?name=Morning%20Routine%20%26%20Co%2F1%2B1%3D2%20100%25%23x%20Caf%C3%A9-._~";
    EXPECT_EQ(ShortcutsManager::openShortcutURL(name).toEncoded(), expected);
    // Decoding gives the name back unchanged, so nothing is lost or encoded twice.
    EXPECT_EQ(ShortcutsManager::openShortcutURL(name).query(QUrl::FullyDecoded), QStringLiteral("name=") + name);

    ASSERT_TRUE(ShortcutsManager::openShortcut(name));
    // The program gets the link as one argument and still encoded.
    EXPECT_EQ(shortcutsApp.waitForArguments(), QStringList {QString::fromLatin1(expected)});
}
