/*
 * Runs each built-in search command against the fixture's store and checks its effect in the
 * shared log, the store, the user defaults or the session bus. A command is reached in three ways
 * that differ in their checks: as a row with an exact parameter, as the first row parsed from
 * typed text, or by calling execute() on it directly. A row whose parameter the command does not
 * offer does nothing, while a direct call gets past that check and shows the command's own
 * fallback. Most tests empty the log through takeLog() between steps.
 */
#include "app/core/AppDelegate.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/WorkspaceController.h"
#include "app/models/search/SearchCommandParser.h"
#include "app/resources/PluginApplicationsStore.h"
#include "app/search/commands/FinishSearchCommand.h"
#include "app/search/commands/SearchCommandStore.h"
#include "app/search/commands/StartSearchCommand.h"
#include "framework/foundation/URLStore.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace testing_support;

using namespace Qt::StringLiterals;

namespace {

// The windows of the application that the commands open, into the shared log.
class CommandWindows : public RecordingWindows
{
public:
    explicit CommandWindows(RecordingLog &log)
        : RecordingWindows(log)
        , m_log(&log)
    { }
    void showWhatsNewWindow() override { m_log->add(QStringLiteral("whatsNew")); }
    void showAbout() override { m_log->add(QStringLiteral("about")); }

private:
    // The same log the base class is given, so entries of both stay in the order of the calls. It
    // is not owned and has to outlive this object.
    RecordingLog *m_log;
};

// The finish notices of the session bus, as "<name> <object>".
class FinishListener : public QObject
{
    Q_OBJECT

public:
    FinishListener()
    {
        // The empty service name accepts the signal from whatever sender is on the bus. This form
        // of connect() finds the slot by its text, so received() has to stay a slot with exactly
        // this signature.
        QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/com/kivora/Quillary"),
            QStringLiteral("com.kivora.Quillary"), QStringLiteral("QYDidFinishWorkspace"), this,
            SLOT(received(QDBusMessage)));
    }
    QStringList heard;

public Q_SLOTS:
    // Keeps the first argument, which the finish test compares with the workspace id. A message
    // without arguments adds an empty string.
    void received(const QDBusMessage &message) { heard.append(message.arguments().value(0).toString()); }
};

// The fixture's store (active "Writing" w-1 and "Spaced" "ab cd"; "Archive" w-2 archived;
// "Template" w-3 a template) and the commands of a store over it.
class BuiltInSearchCommandsTest : public FixtureAppTest
{
protected:
    // The order matters: the base class sets up the store and App first, then the recording
    // windows replace those of the App, and the plug-in store has to exist before the command
    // store is given a reference to it.
    void SetUp() override
    {
        FixtureAppTest::SetUp();
        app->services().windows = std::make_unique<CommandWindows>(log);
        plugins = std::make_unique<PluginApplicationsStore>(pluginsFolder.path());
        commands = std::make_shared<SearchCommandStore>(*store, *app, *plugins);
    }

    // Gives the first command with the keyword. A missing one marks the test as failed without
    // stopping it, and the result is then null.
    SearchCommandPointer command(const QString &keyword)
    {
        for (const SearchCommandPointer &candidate : commands->commands()) {
            if (candidate->command() == keyword)
                return candidate;
        }
        ADD_FAILURE() << "no command " << keyword.toStdString();
        return nullptr;
    }
    QStringList constants(const QString &keyword)
    {
        // The cast gives null both for a missing command and for one without constants. The text
        // returned then makes the comparison fail with a readable message.
        const auto *constant = dynamic_cast<SearchCommandWithConstant *>(command(keyword).get());
        return constant ? constant->availableConstants() : QStringList {u"not a constant command"_s};
    }
    // Runs the row of the command and parameter as the results list does.
    void run(const QString &keyword, const std::optional<QString> &parameter = std::nullopt)
    {
        // The variation is what refuses a parameter that is not offered: "edit" with "Template"
        // logs nothing here, while execute("Template") on the command itself still opens the
        // editor.
        SearchCommandVariation(command(keyword), parameter).execute();
    }
    // Runs the first row that the typed text gives; false when it gives none.
    bool runTyped(const QString &text)
    {
        // Unlike run(), this includes the parser's matching, so ":edit spaced" finds "Spaced" and
        // ":start writ" finds "Writing".
        const QList<SearchCommandVariation> rows = SearchCommandParser(commands).parse(text);
        if (rows.isEmpty())
            return false;
        rows.first().execute();
        return true;
    }
    // The archived state is set before the workspace enters the store. Names may repeat, which the
    // tests on duplicates rely on.
    WorkspacePointer addWorkspace(const QString &name, bool archived = false)
    {
        const WorkspacePointer workspace = Workspace::create(name);
        workspace->setIsArchived(archived);
        store->add(workspace);
        return workspace;
    }
    // "Day", whose one resource runs on finish.
    WorkspacePointer addFinishableWorkspace()
    {
        // A type made by the test, whose openCount later tells whether the resource has been
        // opened.
        auto kind = std::make_shared<TestActionType>();
        kind->target = QStringLiteral("t");
        const auto closing = std::make_shared<Action>(QStringLiteral("closing-resource"), QStringLiteral("Close up"),
            Action::Launch::onFinish, false, true, kind, 0, std::nullopt);
        const auto workspace = std::make_shared<Workspace>(QStringLiteral("finishing-workspace"), QStringLiteral("Day"),
            QList<WorkspaceElementPointer> {closing}, false, false, std::nullopt, std::nullopt, 0, QString());
        store->add(workspace);
        return workspace;
    }
    QStringList takeLog()
    {
        // Delivers pending events first, so that entries made by queued calls are included. The
        // exchange then leaves the log empty, and the next check sees only what follows.
        QCoreApplication::processEvents();
        return std::exchange(log.entries, {});
    }

    // Members are destroyed in reverse order: the commands go before the plug-in store they refer
    // to, and the folder goes last.
    QTemporaryDir pluginsFolder;
    std::unique_ptr<PluginApplicationsStore> plugins;
    std::shared_ptr<SearchCommandStore> commands;
};

TEST_F(BuiltInSearchCommandsTest, OfferTheWorkspacesTheyActOnByNameInStoreOrder)
{
    addWorkspace(QStringLiteral("Writing"));
    addWorkspace(QStringLiteral("Old"), true);
    // "Writing" appears twice because duplicates are kept: once for "w-1" and once for the
    // workspace added above, which comes last. "Archive", "Old" and "Template" are left out.
    const QStringList active {u"Writing"_s, u"Spaced"_s, u"Writing"_s};
    EXPECT_EQ(constants(QStringLiteral("edit")), active);
    EXPECT_EQ(constants(QStringLiteral("start")), active);
    EXPECT_EQ(constants(QStringLiteral("archive")), active);
    EXPECT_EQ(constants(QStringLiteral("unarchive")), (QStringList {u"Archive"_s, u"Old"_s}));
    EXPECT_EQ(constants(QStringLiteral("settings")),
        (QStringList {u"general"_s, u"editor"_s, u"search"_s, u"plugins"_s, u"data"_s}));
    EXPECT_EQ(constants(QStringLiteral("sort")), (QStringList {u"none"_s, u"name"_s, u"usage"_s, u"last"_s}));

    // Read afresh at every request.
    store->workspace(QStringLiteral("ab cd"))->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(constants(QStringLiteral("start")), (QStringList {u"Writing"_s, u"Renamed"_s, u"Writing"_s}));
}

TEST_F(BuiltInSearchCommandsTest, EditOpensTheEditorOnTheFirstActiveWorkspaceOfTheName)
{
    const WorkspacePointer second = addWorkspace(QStringLiteral("Writing"));
    const QStringList onWriting {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace w-1"_s};
    // An absent parameter runs the bare form. An empty log means that the row was refused and the
    // editor stayed closed.
    const struct
    {
        const char *description;
        std::optional<QString> parameter;
        QStringList log;
    } cases[] = {
        {"bare", std::nullopt, {u"editor:front"_s}},
        {"a name", QStringLiteral("Spaced"),
            {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace ab cd"_s}},
        {"a name two workspaces share", QStringLiteral("Writing"), onWriting},
        {"names compare with case", QStringLiteral("writing"), {}},
        {"templates are not offered", QStringLiteral("Template"), {}},
        {"archived workspaces are not offered", QStringLiteral("Archive"), {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.description);
        run(QStringLiteral("edit"), testCase.parameter);
        EXPECT_EQ(takeLog(), testCase.log);
    }

    // Asked directly with a name nothing has, it opens the editor alone.
    dynamic_cast<SearchCommandWithParameter &>(*command(QStringLiteral("edit"))).execute(QStringLiteral("Template"));
    EXPECT_EQ(takeLog(), QStringList {u"editor:front"_s});

    // The search window goes when the settings ask for that.
    QuillaryDefaults::setValue(QuillaryDefaultsKey::hideSearchAfterOpeningEditor, true);
    // The parser ignores the case that the exact row above insisted on: "spaced" gives the row
    // "Spaced", and so the workspace "ab cd".
    EXPECT_TRUE(runTyped(QStringLiteral(":edit spaced")));
    // The editor opens first; only then is the search window unhighlighted and closed.
    EXPECT_EQ(takeLog(),
        (QStringList {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace ab cd"_s, u"unhighlight"_s,
            u"search:close"_s}));
}

TEST_F(BuiltInSearchCommandsTest, NewAddsAWorkspaceOfTheTypedNameAndOpensItInTheEditor)
{
    const qsizetype before = store->workspaces().size();
    ASSERT_TRUE(runTyped(QStringLiteral(":new Plan  B ")));
    ASSERT_EQ(store->workspaces().size(), before + 1);
    // New workspaces are appended, so the one just made is the last.
    const WorkspacePointer made = store->workspaces().last();
    // Only the one space that ends the keyword is dropped. The double space inside the name and
    // the one at its end are kept.
    EXPECT_EQ(made->name(), QStringLiteral("Plan  B "));
    EXPECT_FALSE(made->isArchived());
    EXPECT_FALSE(made->isTemplate());
    EXPECT_TRUE(made->elements().isEmpty());
    EXPECT_TRUE(made->note().isEmpty());
    EXPECT_EQ(made->numberOfRuns(), 0);
    // The time of the last opening is already set, although the number of runs is still 0.
    EXPECT_TRUE(made->lastOpen().has_value());
    EXPECT_FALSE(made->id().isEmpty());
    EXPECT_EQ(
        takeLog(), (QStringList {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace "_s + made->id()}));

    // Without a name, the default one every time; names are not made unique.
    ASSERT_TRUE(runTyped(QStringLiteral(":new ")));
    run(QStringLiteral("new"));
    // One from the named command, one from the typed form with an empty name and one from the bare
    // form make three.
    ASSERT_EQ(store->workspaces().size(), before + 3);
    EXPECT_EQ(store->workspaces().at(before + 1)->name(), QStringLiteral("New Workspace"));
    EXPECT_EQ(store->workspaces().at(before + 2)->name(), QStringLiteral("New Workspace"));
    // The two share their name, so the id is what tells them apart.
    EXPECT_NE(store->workspaces().at(before + 1)->id(), store->workspaces().at(before + 2)->id());
}

TEST_F(BuiltInSearchCommandsTest, SettingsOpensTheNamedTabOrTheLastOne)
{
    // "settings -" in the log stands for a request that names no tab. "foo" and "Plugins" are
    // refused as rows, the latter because names compare with case.
    const struct
    {
        std::optional<QString> parameter;
        QStringList log;
    } cases[] = {
        {std::nullopt, {u"settings -"_s}},
        {QStringLiteral("plugins"), {u"settings plugins"_s}},
        {QStringLiteral("data"), {u"settings data"_s}},
        {QStringLiteral("foo"), {}},
        {QStringLiteral("Plugins"), {}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.parameter.value_or(QStringLiteral("(none)")).toStdString());
        run(QStringLiteral("settings"), testCase.parameter);
        EXPECT_EQ(takeLog(), testCase.log);
    }
    // A direct call gets past the check of the row, and the unknown name then opens the settings
    // as the bare command does.
    dynamic_cast<SearchCommandWithParameter &>(*command(QStringLiteral("settings"))).execute(QStringLiteral("foo"));
    EXPECT_EQ(takeLog(), QStringList {u"settings -"_s});
}

TEST_F(BuiltInSearchCommandsTest, SortStoresTheChosenOrder)
{
    // The stored numbers follow the order in which the constants are offered, from none as 0 to
    // last as 3. "none" comes at the end, so that its 0 has to replace a stored 3 and cannot be
    // mistaken for a value that was not set.
    const struct
    {
        const char *typed;
        QVariant stored;
    } cases[] = {
        {":sort name", 1},
        {":sort usage", 2},
        {":sort last", 3},
        {":sort none", 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.typed);
        ASSERT_TRUE(runTyped(QString::fromUtf8(testCase.typed)));
        EXPECT_EQ(QuillaryDefaults::value(QuillaryDefaultsKey::sorting).toInt(), testCase.stored.toInt());
    }
    // Another text changes nothing, asked as a row or directly; the bare row does not run.
    QuillaryDefaults::setValue(QuillaryDefaultsKey::sorting, 2);
    run(QStringLiteral("sort"), QStringLiteral("Name"));
    run(QStringLiteral("sort"));
    dynamic_cast<SearchCommandWithParameter &>(*command(QStringLiteral("sort"))).execute(QStringLiteral("random"));
    EXPECT_EQ(QuillaryDefaults::value(QuillaryDefaultsKey::sorting), QVariant(2));
}

TEST_F(BuiltInSearchCommandsTest, ArchiveAndUnarchiveActOnTheFirstWorkspaceOfTheName)
{
    const WorkspacePointer writing = store->workspace(QStringLiteral("w-1"));
    const WorkspacePointer archived = store->workspace(QStringLiteral("w-2"));
    const WorkspacePointer templateWorkspace = store->workspace(QStringLiteral("w-3"));
    // With these two additions each name exists twice, once from the fixture and once later in the
    // store, which shows that the first match is taken.
    const WorkspacePointer secondWriting = addWorkspace(QStringLiteral("Writing"));
    const WorkspacePointer secondArchive = addWorkspace(QStringLiteral("Archive"), true);

    // Neither touches a template, nor a workspace in the other state.
    run(QStringLiteral("archive"), QStringLiteral("Template"));
    run(QStringLiteral("unarchive"), QStringLiteral("Template"));
    run(QStringLiteral("unarchive"), QStringLiteral("Writing"));
    EXPECT_TRUE(templateWorkspace->isTemplate());
    EXPECT_FALSE(writing->isArchived());
    EXPECT_FALSE(secondWriting->isArchived());

    run(QStringLiteral("archive"), QStringLiteral("Writing"));
    EXPECT_TRUE(writing->isArchived());
    EXPECT_FALSE(writing->isTemplate());
    EXPECT_FALSE(secondWriting->isArchived());
    // "Spaced" and one "Writing" remain. The latter is the second workspace of that name, which
    // the command would archive next.
    EXPECT_EQ(constants(QStringLiteral("archive")), (QStringList {u"Spaced"_s, u"Writing"_s}));

    // The same rule the other way round: "w-2" comes before the added "Archive" in the store, so
    // it alone is brought back.
    run(QStringLiteral("unarchive"), QStringLiteral("Archive"));
    EXPECT_FALSE(archived->isArchived());
    EXPECT_TRUE(secondArchive->isArchived());
    // Now archived first in store order, "Writing" comes back before the second "Archive".
    EXPECT_EQ(constants(QStringLiteral("unarchive")), (QStringList {u"Writing"_s, u"Archive"_s}));

    // The store saves what changed.
    store->flush();
    // A second store on the same path sees only what reached the file, not the objects held in
    // memory.
    WorkspaceStore reread(store->path());
    reread.load();
    ASSERT_TRUE(reread.workspace(QStringLiteral("w-1")));
    EXPECT_TRUE(reread.workspace(QStringLiteral("w-1"))->isArchived());
    EXPECT_FALSE(reread.workspace(QStringLiteral("w-2"))->isArchived());
}

TEST_F(BuiltInSearchCommandsTest, StartStartsTheFirstActiveWorkspaceOfTheNameAndKeepsItsController)
{
    addWorkspace(QStringLiteral("Writing"));
    const auto start = std::dynamic_pointer_cast<StartSearchCommand>(command(QStringLiteral("start")));
    ASSERT_TRUE(start);
    // There is no controller until a workspace has really been started.
    EXPECT_EQ(start->workspaceController(), nullptr);

    // None of these names an active workspace: a template, an archived one, a name in the wrong
    // case and one that does not exist. Each is tried as a row and directly, since start has no
    // fallback in either form.
    for (const char *name : {"Template", "Archive", "writing", "Nothing"}) {
        SCOPED_TRACE(name);
        run(QStringLiteral("start"), QString::fromUtf8(name));
        start->execute(QString::fromUtf8(name));
    }
    EXPECT_EQ(takeLog(), QStringList());
    EXPECT_EQ(start->workspaceController(), nullptr);

    ASSERT_TRUE(runTyped(QStringLiteral(":start writ")));
    EXPECT_EQ(takeLog(), QStringList {u"start w-1"_s});
    // The command holds on to the controller of its latest start; the start of "Spaced" further
    // down replaces it.
    ASSERT_TRUE(start->workspaceController());
    EXPECT_EQ(start->workspaceController()->workspace()->id(), QStringLiteral("w-1"));

    // It asks nothing about a running workspace that could be finished first: only the
    // warning that "Spaced" has nothing to start comes.
    const WorkspacePointer running = addFinishableWorkspace();
    app->setStartedWorkspace(running);
    // Emptied so that the count of 1 below covers this start alone.
    alerts.clear();
    run(QStringLiteral("start"), QStringLiteral("Spaced"));
    EXPECT_EQ(takeLog(), QStringList {u"start ab cd"_s});
    EXPECT_EQ(start->workspaceController()->workspace()->id(), QStringLiteral("ab cd"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first().messageText, QStringLiteral("Warning"));
}

TEST_F(BuiltInSearchCommandsTest, FinishClearsTheRunningWorkspaceBeforeItsFinishResourcesOpen)
{
    const auto finish = std::dynamic_pointer_cast<FinishSearchCommand>(command(QStringLiteral("finish")));
    ASSERT_TRUE(finish);
    // Made before the workspace is finished, so that the notice cannot be sent before anyone
    // listens.
    FinishListener listener;

    // Nothing runs: nothing happens.
    run(QStringLiteral("finish"));
    EXPECT_EQ(finish->workspaceController(), nullptr);

    // A running workspace without finish resources stays running.
    const WorkspacePointer spaced = store->workspace(QStringLiteral("ab cd"));
    app->setStartedWorkspace(spaced);
    run(QStringLiteral("finish"));
    // "Spaced" has nothing to run on finish, so the command leaves it started and makes no
    // controller.
    EXPECT_EQ(app->startedWorkspace(), spaced);
    EXPECT_EQ(finish->workspaceController(), nullptr);

    const WorkspacePointer workspace = addFinishableWorkspace();
    // The cast holds because addFinishableWorkspace() gave the resource this type. The workspace
    // keeps the resource alive, so the reference stays valid for the whole test.
    const auto &opened = static_cast<const TestActionType &>(*workspace->actions().first()->type());
    app->setStartedWorkspace(workspace);

    run(QStringLiteral("finish"));
    // Right after the command the workspace is no longer the started one, yet its resource has not
    // been opened. The opening follows from the event loop, which is why it is waited for below.
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    EXPECT_EQ(opened.openCount, 0);
    ASSERT_TRUE(finish->workspaceController());
    EXPECT_EQ(finish->workspaceController()->workspace(), workspace);
    // Waits for both results together, so the test does not depend on whether the resource or the
    // bus notice comes first.
    ASSERT_TRUE(waitUntil([&] { return opened.openCount == 1 && listener.heard.contains(workspace->id()); }));
}

TEST_F(BuiltInSearchCommandsTest, WhatsNewAndAboutOpenTheirWindows)
{
    run(QStringLiteral("whats-new"));
    EXPECT_EQ(takeLog(), QStringList {u"whatsNew"_s});

    // About goes through the program's delegate; without one nothing happens.
    ASSERT_EQ(AppDelegate::current(), nullptr);
    run(QStringLiteral("about"));
    EXPECT_EQ(takeLog(), QStringList());
    {
        AppDelegate delegate(*app);
        // Drops entries made while the delegate was set up, so "about" has to come from the
        // command.
        log.entries.clear();
        run(QStringLiteral("about"));
        EXPECT_TRUE(takeLog().contains(QStringLiteral("about")));
    }
}

TEST_F(BuiltInSearchCommandsTest, QuitEndsTheEventLoopThroughAQuitRequest)
{
    // A guard: the loop ends with 1 when the quit request never comes.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(1); });
    guard.start(std::chrono::seconds(10));
    // The zero timer fires only once exec() is running, so the quit request has a loop to end.
    // exec() then returns 0, while the guard would make it return 1 after ten seconds.
    QTimer::singleShot(0, [this] { run(QStringLiteral("quit")); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(BuiltInSearchCommandsTest, HelpOpensTheSupportPagesInTheBrowser)
{
    desktop::isolate();
    // Registers a desktop entry for https links that records its arguments, so the address can be
    // read back from it.
    DesktopEntryFixture browser(QStringLiteral("quillary-help-browser"), {QStringLiteral("x-scheme-handler/https")});
    run(QStringLiteral("help"));
    const QStringList arguments = browser.waitForArguments();
    ASSERT_EQ(arguments.size(), 1);
    const QUrl opened(arguments.first());
    // Compared first without the query, which shows the page itself, and then as a whole with the
    // parameters that URLStore adds.
    EXPECT_EQ(opened.adjusted(QUrl::RemoveQuery).toString(), rawValue(App::URLs::support));
    EXPECT_EQ(opened, URLStore::buildURL(App::URLs::support, true));
    EXPECT_TRUE(opened.query().contains(QStringLiteral("utm_medium=app")));
}

TEST_F(BuiltInSearchCommandsTest, CommandsWhoseWorkspaceStoreIsGoneDoNothing)
{
    const QTemporaryDir folder;
    auto gone = std::make_unique<WorkspaceStore>(folder.filePath(QStringLiteral("workspaces.json")));
    gone->add(Workspace::create(QStringLiteral("Lost")));
    SearchCommandStore other(*gone, *app, *plugins);
    // The list is taken while the store exists and keeps the commands alive after the store is
    // destroyed below.
    const QList<SearchCommandPointer> list = other.commands();
    gone.reset();
    for (const SearchCommandPointer &each : list) {
        SCOPED_TRACE(each->command().toStdString());
        // The constants of "settings" and "sort" are fixed words that do not come from a workspace
        // store, so they stay available and are left out of this check.
        if (const auto *constant = dynamic_cast<SearchCommandWithConstant *>(each.get());
            constant && each->command() != QLatin1String("settings") && each->command() != QLatin1String("sort")) {
            EXPECT_TRUE(constant->availableConstants().isEmpty());
            EXPECT_FALSE(constant->canExecute(QStringLiteral("Lost")));
        }
    }
    // Edit then only opens the editor, start does nothing.
    SearchCommandVariation(list.at(1), QStringLiteral("Lost")).execute();
    // Positions follow the built-in order: 1 is edit, 7 is start and 10 is archive. Of these and
    // the row above, only the direct call of edit leaves an entry, hence the single
    // "editor:front".
    dynamic_cast<SearchCommandWithParameter &>(*list.at(1)).execute(QStringLiteral("Lost"));
    dynamic_cast<SearchCommandWithParameter &>(*list.at(7)).execute(QStringLiteral("Lost"));
    dynamic_cast<SearchCommandWithParameter &>(*list.at(10)).execute(QStringLiteral("Lost"));
    EXPECT_EQ(takeLog(), QStringList {u"editor:front"_s});
}

} // namespace

#include "BuiltInSearchCommandsTest.moc"
