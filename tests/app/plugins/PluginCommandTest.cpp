/*
 * Checks how a plug-in bundle on disk becomes a search command and what running that command
 * opens. The fixture writes bundles into a temporary folder and reads them back as Application
 * values, which go to PluginCommand directly or reach it through the two stores. Most runs replace
 * the opener with one that records the path and address, so nothing is started; one test lets the
 * bundle's own program run and reads what it was given. The last test follows the command list as
 * bundles are added to the folder.
 */
#include "app/plugins/PluginCommand.h"

#include "app/models/search/SearchCommandParser.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/SearchCommandStore.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/PluginBundleFixture.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct Opened
{
    QString path;
    QString url;
};

class PluginCommandTest : public FixtureAppTest
{
protected:
    // Each call leaves its bundle in the shared folder, so a store opened on folder.path() sees
    // all the bundles a test has written so far. The result of fromPath() is dereferenced at once,
    // so the entries must make a bundle that can be read.
    Application plugin(const QString &name, const QString &entries)
    {
        return *Application::fromPath(writePluginBundle(folder.path(), name, name.toLower(), entries, false));
    }
    // The returned opener holds a pointer to the fixture and appends to opened, so a command that
    // uses it must not outlive the test.
    PluginCommand::Opener recorder()
    {
        // toEncoded() keeps the percent escapes as text, so a slash inside an option (%2F) can
        // still be told from a path separator.
        return [this](const QString &path, const QUrl &url) { opened.append({path, QString::fromUtf8(url.toEncoded())}); };
    }

    QTemporaryDir folder;
    QList<Opened> opened;
};

} // namespace

TEST_F(PluginCommandTest, TheKeywordIsTheTrimmedCommandNameHyphenatedInLowerCase)
{
    // Only the outer white space goes, and each inner space becomes its own hyphen: "  Two
    // Spaces\t" is trimmed to "Two  Spaces" and gives "two--spaces". The no-break space and the em
    // space around "Wide" count as white space too.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Clip Board"), QStringLiteral("clip-board")},
        {QStringLiteral("  Two  Spaces\t"), QStringLiteral("two--spaces")},
        {QStringLiteral("\u00a0Wide\u2003"), QStringLiteral("wide")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
    };
    for (const auto &[name, keyword] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(PluginCommand::keyword(name), keyword);
    }
}

TEST_F(PluginCommandTest, OnlyAPluginDeclaringACommandGivesOne)
{
    // Being an action is not enough: without IsCommand the factory answers with a null pointer.
    EXPECT_EQ(PluginCommand::make(plugin(QStringLiteral("Kind"), QStringLiteral("<key>IsQuillaryAction</key><true/>"))),
        nullptr);
    const auto made = PluginCommand::make(plugin(QStringLiteral("Clip Tool"),
        QStringLiteral("<key>IsCommand</key><true/><key>CommandDescription</key><string>Clips</string>")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->command(), QStringLiteral("clip-tool"));
    EXPECT_EQ(made->about(), QStringLiteral("Clips"));
    EXPECT_TRUE(made->image().isNull()); // no icon of its own
}

TEST_F(PluginCommandTest, RunsThePluginWithTheRunCommandURLAndAnExactOption)
{
    const Application clipper = plugin(QStringLiteral("Clipper"),
        QStringLiteral("<key>IsCommand</key><true/><key>IsOptionRequired</key><true/>"
                       "<key>Options</key><array><string>Copy</string><string>a b/c</string></array>"));
    PluginCommand command(clipper, recorder());
    EXPECT_TRUE(command.isParameterRequired());
    EXPECT_EQ(command.availableConstants(), (QStringList {QStringLiteral("Copy"), QStringLiteral("a b/c")}));
    EXPECT_TRUE(command.canExecute(QStringLiteral("Copy")));
    // Options are matched with their case, unlike the keyword, which is put in lower case.
    EXPECT_FALSE(command.canExecute(QStringLiteral("copy")));

    // Three runs in a fixed order, which the indexes below rely on: no option, a plain option, and
    // one with a space and a slash.
    command.execute();
    command.execute(QStringLiteral("Copy"));
    command.execute(QStringLiteral("a b/c"));
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(0).path, clipper.path());
    // The command's name is the URL's host, which URLs compare without case.
    EXPECT_EQ(QUrl(opened.at(0).url), QUrl(QStringLiteral("quillaryplugin://runCommand")));
    EXPECT_EQ(QUrl(opened.at(1).url), QUrl(QStringLiteral("quillaryplugin://runCommand/Copy")));
    // The slash inside the option has to arrive as %2F; a bare one would split "a b/c" into two
    // path segments.
    EXPECT_EQ(QUrl(opened.at(2).url), QUrl(QStringLiteral("quillaryplugin://runCommand/a%20b%2Fc")));
    // The recorded text is checked as well, so the escapes are confirmed without relying on how
    // QUrl compares addresses.
    EXPECT_TRUE(opened.at(2).url.endsWith(QStringLiteral("/a%20b%2Fc")));
}

// What the plug-in's program is given, as README tells plug-in authors: the command's name
// as the address keeps it, in lower case, and the option percent-encoded.
TEST_F(PluginCommandTest, ThePluginsProgramIsGivenTheCommandAddress)
{
    desktop::isolate();
    const QString bundle = writePluginBundle(folder.path(), QStringLiteral("Recorder"), QStringLiteral("recorder"),
        QStringLiteral("<key>IsCommand</key><true/><key>Options</key><array><string>Copy it</string></array>"));
    // No recorder is handed over here, so the command opens the plug-in by its default way and the
    // bundle's program really runs.
    const auto command = PluginCommand::make(*Application::fromPath(bundle));
    ASSERT_TRUE(command);
    std::dynamic_pointer_cast<PluginCommand>(command)->execute(QStringLiteral("Copy it"));
    // The program is a separate process, so its record has to be waited for before it can be read.
    const QStringList record = desktop::waitForRecord(QStringLiteral("recorder"));
    ASSERT_EQ(record.size(), 2);
    // The host part loses its capitals, runCommand becoming runcommand, while the path keeps the C
    // of "Copy" and its escaped space.
    EXPECT_EQ(record.at(1), QStringLiteral("quillaryplugin://runcommand/Copy%20it"));
}

TEST_F(PluginCommandTest, PluginCommandsFollowTheBuiltInOnesInTheColonList)
{
    plugin(QStringLiteral("Clipper"),
        QStringLiteral("<key>IsCommand</key><true/><key>Options</key><array><string>copy</string></array>"));
    plugin(QStringLiteral("Kind"), QStringLiteral("<key>IsQuillaryAction</key><true/>"));
    PluginApplicationsStore plugins(folder.path());
    const auto commands = std::make_shared<SearchCommandStore>(
        *store, *app, plugins, [](const Application &p) { return PluginCommand::make(p); });
    const QList<SearchCommandPointer> list = commands->commands();
    // Twelve built-in commands and Clipper make 13; Kind lies in the same folder but declares no
    // command and adds no row.
    ASSERT_EQ(list.size(), 13);
    EXPECT_EQ(list.last()->command(), QStringLiteral("clipper"));
    EXPECT_NE(std::dynamic_pointer_cast<PluginCommand>(list.last()), nullptr);

    // A plug-in installed later adds its row without a restart.
    plugin(QStringLiteral("Zipper"), QStringLiteral("<key>IsCommand</key><true/>"));
    // The command store is not rebuilt: reloading the plug-in store alone must be enough for
    // commands() to return the new row, 13 + 1 = 14, with Zipper after Clipper.
    plugins.reload();
    ASSERT_EQ(commands->commands().size(), 14);
    EXPECT_EQ(commands->commands().last()->command(), QStringLiteral("zipper"));
}
