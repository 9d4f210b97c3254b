/*
 * Checks which commands the search command store lists, in what order, and when the list is built
 * anew. The built-in commands come first, followed by those a factory function makes from the
 * installed plug-ins. The list keeps its objects between requests and is rebuilt when the plug-in
 * store reloads. It is empty once the App or the workspace store is gone. Test plug-ins are
 * bundles written to a temporary folder, and pluginCommand() decides by their names which of them
 * offer a command.
 */
#include "app/search/commands/SearchCommandStore.h"

#include "app/models/search/SearchCommandParser.h"
#include "app/resources/PluginApplicationsStore.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/PluginBundleFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace testing_support;

using namespace Qt::StringLiterals;

namespace {

// Reduces the commands to their keywords, so that content and order are compared in one step.
QStringList keywords(const QList<SearchCommandPointer> &commands)
{
    QStringList result;
    for (const SearchCommandPointer &command : commands)
        result.append(command->command());
    return result;
}

// The order counts, as the tests compare whole lists: quit is first, unarchive last, and plug-in
// commands are appended behind them.
const QStringList builtIn {u"quit"_s, u"edit"_s, u"settings"_s, u"new"_s, u"help"_s, u"about"_s, u"whats-new"_s,
    u"start"_s, u"finish"_s, u"sort"_s, u"archive"_s, u"unarchive"_s};

// A plug-in's command as the plug-ins' library will make it: the keyword from the plug-in's
// name, a free-text parameter.
class TestPluginCommand : public SearchCommandWithNoParameter, public SearchCommandWithVariable
{
public:
    explicit TestPluginCommand(QString keyword)
        : m_keyword(std::move(keyword))
    { }
    QString command() const override { return m_keyword; }
    QString about() const override { return QStringLiteral("Plug-in command"); }
    QIcon image() const override { return {}; }
    // With an optional parameter the command can be run bare as well as with text, which matches
    // its two base classes.
    bool isParameterRequired() const override { return false; }
    bool canExecute(const QString &) const override { return true; }
    void execute() override { }
    void execute(const QString &) override { }

private:
    QString m_keyword;
};

// Plug-ins whose name begins with "Cmd" offer a command; the others none.
SearchCommandPointer pluginCommand(const Application &plugin)
{
    if (!plugin.name().startsWith(QStringLiteral("Cmd")))
        return nullptr;
    // The keyword is the name in lower case, so "CmdAlpha" is run as "cmdalpha". A null result, as
    // for "Quiet", adds nothing to the list.
    return std::make_shared<TestPluginCommand>(plugin.name().toLower());
}

// Each test builds its own command store, since some pass the factory and others leave it out. The
// folder is declared before the plug-in store and is therefore removed after it.
class SearchCommandStoreTest : public FixtureAppTest
{
protected:
    void SetUp() override
    {
        FixtureAppTest::SetUp();
        plugins = std::make_unique<PluginApplicationsStore>(pluginsFolder.path());
    }
    void addPlugin(const QString &name)
    {
        // Only writes the bundle. Once the plug-ins have been read, a further one shows up after
        // plugins->reload().
        writePluginBundle(pluginsFolder.path(), name, name.toLower(), QString(), false);
    }

    QTemporaryDir pluginsFolder;
    std::unique_ptr<PluginApplicationsStore> plugins;
};

TEST_F(SearchCommandStoreTest, ListsTheTwelveBuiltInCommandsWhenNoPluginIsInstalled)
{
    const auto commands = std::make_shared<SearchCommandStore>(*store, *app, *plugins, pluginCommand);
    EXPECT_EQ(keywords(commands->commands()), builtIn);
    // A colon alone lists them, in this order.
    QStringList rows;
    for (const SearchCommandVariation &row : SearchCommandParser(commands).parse(QStringLiteral(":")))
        rows.append(row.name());
    EXPECT_EQ(rows, builtIn);
    // Asked again, the same objects: what they keep (a workspace controller) stays.
    EXPECT_EQ(commands->commands(), commands->commands());
}

TEST_F(SearchCommandStoreTest, EachBuiltInCommandHasItsFormsDescriptionAndIcon)
{
    // The flags bare, withParameter, constant and variable each stand for one interface that the
    // command has or lacks. "archive" and "unarchive" are both constant and variable: they offer
    // names and also take typed text.
    const struct
    {
        const char *keyword;
        const char *about;
        bool bare;
        bool withParameter;
        bool constant;
        bool variable;
        bool required;
    } cases[] = {
        {"quit", "Quits Quillary", true, false, false, false, false},
        {"edit", "Opens workspace editor", true, true, true, false, false},
        {"settings", "Opens Settings", true, true, true, false, false},
        {"new", "Creates a new workspace", true, true, false, true, false},
        {"help", "Shows help", true, false, false, false, false},
        {"about", "About Quillary", true, false, false, false, false},
        {"whats-new", "Show what's new in Quillary", true, false, false, false, false},
        {"start", "Starts a workspace", false, true, true, false, true},
        {"finish", "Finishes active workspace", true, false, false, false, false},
        {"sort", "Sorts workspaces", false, true, true, false, true},
        {"archive", "Archives a workspace", false, true, true, true, true},
        {"unarchive", "Unarchives a workspace", false, true, true, true, true},
    };
    SearchCommandStore commands(*store, *app, *plugins);
    const QList<SearchCommandPointer> list = commands.commands();
    // Stops on a different size, because the loop uses the same index for the list and the table.
    ASSERT_EQ(list.size(), std::size(cases));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const auto &expected = cases[i];
        SearchCommand *command = list.at(i).get();
        SCOPED_TRACE(expected.keyword);
        EXPECT_EQ(command->command(), QString::fromUtf8(expected.keyword));
        EXPECT_EQ(command->about(), QString::fromUtf8(expected.about));
        EXPECT_FALSE(command->image().isNull());
        // The forms are found by casting, as a command declares them through its base classes:
        // "start" has no bare form, so this cast has to give null for it.
        EXPECT_EQ(dynamic_cast<SearchCommandWithNoParameter *>(command) != nullptr, expected.bare);
        const auto *withParameter = dynamic_cast<SearchCommandWithParameter *>(command);
        EXPECT_EQ(withParameter != nullptr, expected.withParameter);
        EXPECT_EQ(dynamic_cast<SearchCommandWithConstant *>(command) != nullptr, expected.constant);
        EXPECT_EQ(dynamic_cast<SearchCommandWithVariable *>(command) != nullptr, expected.variable);
        // Only a command with a parameter can say whether it is required; for the others the
        // table's value is not looked at.
        if (withParameter) {
            EXPECT_EQ(withParameter->isParameterRequired(), expected.required);
        }
    }
}

TEST_F(SearchCommandStoreTest, FollowsTheInstalledPluginsWithoutARestart)
{
    addPlugin(QStringLiteral("CmdAlpha"));
    addPlugin(QStringLiteral("Quiet"));
    const auto commands = std::make_shared<SearchCommandStore>(*store, *app, *plugins, pluginCommand);
    EXPECT_EQ(keywords(commands->commands()), builtIn + QStringList({u"cmdalpha"_s}));
    // Holding the old command keeps its address in use, so a new object cannot get the same one
    // and the comparison after the reload is meaningful.
    const SearchCommandPointer firstQuit = commands->commands().first();

    QSignalSpy changed(commands.get(), &SearchCommandStore::commandsChanged);
    addPlugin(QStringLiteral("CmdBeta"));
    plugins->reload();
    // One reload gives one signal, although the whole list is replaced.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(keywords(commands->commands()), builtIn + QStringList({u"cmdalpha"_s, u"cmdbeta"_s}));
    // The built-in commands are made afresh with the list.
    EXPECT_NE(commands->commands().first(), firstQuit);
    // All three plug-ins are counted, "Quiet" included, although it offers no command.
    EXPECT_EQ(commands->actionApplications().size(), 3);

    ASSERT_TRUE(QDir(pluginsFolder.path() + QStringLiteral("/CmdAlpha.app")).removeRecursively());
    plugins->reload();
    EXPECT_EQ(keywords(commands->commands()), builtIn + QStringList({u"cmdbeta"_s}));

    // Rows made before a rebuild keep their command.
    const QList<SearchCommandVariation> rows = SearchCommandParser(commands).parse(QStringLiteral(":cmdbeta"));
    ASSERT_EQ(rows.size(), 1);
    ASSERT_TRUE(QDir(pluginsFolder.path() + QStringLiteral("/CmdBeta.app")).removeRecursively());
    plugins->reload();
    EXPECT_EQ(keywords(commands->commands()), builtIn);
    // The row shares ownership of its command, so it can still be used after the list has dropped
    // it.
    EXPECT_EQ(rows.first().command()->command(), QStringLiteral("cmdbeta"));
}

TEST_F(SearchCommandStoreTest, WithoutAFactoryNoPluginGivesACommand)
{
    addPlugin(QStringLiteral("CmdAlpha"));
    SearchCommandStore commands(*store, *app, *plugins);
    EXPECT_EQ(keywords(commands.commands()), builtIn);
    // The plug-in is still listed as an application; without a factory it just gives no command.
    EXPECT_EQ(commands.actionApplications().size(), 1);
}

TEST_F(SearchCommandStoreTest, HasNoCommandsOnceTheApplicationOrTheWorkspaceStoreIsGone)
{
    auto commands = std::make_shared<SearchCommandStore>(*store, *app, *plugins, pluginCommand);
    // Makes sure that the list was filled before the App goes, so the empty one below is a real
    // change.
    ASSERT_EQ(commands->commands().size(), 12);
    app.reset();
    // The reload makes the store build its list again, now without an App to act on.
    plugins->reload();
    EXPECT_TRUE(commands->commands().isEmpty());
    EXPECT_TRUE(SearchCommandParser(commands).parse(QStringLiteral(":")).isEmpty());

    const QTemporaryDir folder;
    auto otherStore = std::make_unique<WorkspaceStore>(folder.filePath(QStringLiteral("workspaces.json")));
    App otherApp(*otherStore, recordingServices(log));
    // The second half keeps its App and loses the workspace store instead, to show that either
    // loss is enough.
    SearchCommandStore other(*otherStore, otherApp, *plugins);
    otherStore.reset();
    // Asks for a new list directly, so no earlier one can answer in its place.
    EXPECT_TRUE(other.makeCommands().isEmpty());
}

} // namespace
