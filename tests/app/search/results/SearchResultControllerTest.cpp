#include "app/search/results/SearchResultController.h"

#include "SearchResultsTestSupport.h"
#include "app/core/WorkspaceController.h"
#include "app/models/search/SearchIndex.h"
#include "app/models/search/SearchResultsModel.h"
#include "app/resources/kinds/ShortcutActionType.h"
#include "app/resources/kinds/WorkspaceActionActionType.h"
#include "platform/Event.h"
#include "tests/app/models/search/TestCommands.h"
#include "tests/support/FakeShortcutsTool.h"
#include "tests/support/MenuKinds.h"
#include "tests/support/PluginBundleFixture.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using namespace platform::ModifierFlag;

// The window's results read the program's one index; a controller of another store (a tool's)
// has its own, which follows that store.
TEST_F(SearchResultsTest, TheResultsReadTheProgramsIndexAndAnotherStoreHasItsOwn)
{
    SearchResultController &shown = make();
    ASSERT_EQ(&app->workspaceStore(), store);
    EXPECT_EQ(&shown.index(), &app->searchIndex());

    WorkspaceStore other(testing_support::temporaryRoot() + QStringLiteral("/other/workspaces.json"));
    other.setWorkspaces({Workspace::create(QStringLiteral("Elsewhere"))});
    SearchResultController tool(other, {}, app.get(), settings(), alertPresenter);
    EXPECT_NE(&tool.index(), &app->searchIndex());
    ASSERT_EQ(tool.index().searchableWorkspaces().size(), 1);
    EXPECT_EQ(tool.index().searchableWorkspaces().at(0)->name(), QStringLiteral("Elsewhere"));
}

TEST_F(SearchResultsTest, AnEmptyTextListsTheActiveWorkspacesInTheChosenOrder)
{
    // Writing: 4 runs, opened at 50; Spaced: 0 runs, never opened; "beta": 4 runs, opened at 90.
    workspace(QStringLiteral("w-1"))->setNumberOfRuns(4);
    workspace(QStringLiteral("w-1"))->setLastOpen(AbsoluteTime(50));
    workspace(QStringLiteral("ab cd"))->setLastOpen(std::nullopt);
    const WorkspacePointer beta = addWorkspace(QStringLiteral("beta"), {});
    beta->setNumberOfRuns(4);
    beta->setLastOpen(AbsoluteTime(90));
    const struct
    {
        QVariant sorting;
        QStringList shown;
    } cases[] = {
        {0, {u"Writing"_s, u"Spaced"_s, u"beta"_s}},
        {1, {u"beta"_s, u"Spaced"_s, u"Writing"_s}},
        {2, {u"Writing"_s, u"beta"_s, u"Spaced"_s}},
        {3, {u"beta"_s, u"Writing"_s, u"Spaced"_s}},
        // An unknown order keeps the one in use.
        {7, {u"beta"_s, u"Writing"_s, u"Spaced"_s}},
    };
    SearchResultController &controller = make();
    for (const auto &c : cases) {
        settings().setValue(QStringLiteral("sorting"), c.sorting);
        EXPECT_EQ(shownNames(), c.shown) << c.sorting.toInt();
    }
    // A search ignores the order; an empty text brings it back after the update.
    type(QStringLiteral("beta"));
    EXPECT_EQ(shownNames().value(0), QStringLiteral("beta"));
    // The search cleared the order and the unknown value keeps that: store order.
    type(QString());
    EXPECT_EQ(shownNames(), (QStringList {u"Writing"_s, u"Spaced"_s, u"beta"_s}));
    EXPECT_EQ(controller.sortingIndex(), 7);
}

TEST_F(SearchResultsTest, ASearchListsMatchingWorkspacesThenMatchingResourcesBestFirst)
{
    const WorkspacePointer notes = addWorkspace(QStringLiteral("Garden"), {QStringLiteral("Writing desk")});
    notes->setNote(QStringLiteral("writing"));
    hiddenResource(QStringLiteral("Writing hidden"));
    const struct
    {
        const char *typed;
        QStringList shown;
    } cases[] = {
        // The name (weight 1) ranks before a note that matches as well (weight 0.5), and every
        // workspace before every resource, whatever their scores.
        {"writing", {u"Writing"_s, u"Garden"_s, u"Writing desk"_s}},
        {"one", {u"One"_s}},
        // Searched as typed, spaces included: a word alone, and words in either order.
        // The word "writing" alone finds the workspace too, with a worse score than the resource's.
        {"desk writing", {u"Writing"_s, u"Garden"_s, u"Writing desk"_s}},
        // Resources of archived workspaces and templates, and hidden resources, are never found.
        {"three", {}},
        {"template", {}},
        {"hidden", {}},
        {"xqzv", {}},
    };
    make();
    for (const auto &c : cases) {
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownNames(), c.shown) << c.typed;
    }
}

// The program's index prepares its texts in the background: the window's first rows, and a
// text typed before they are ready, come when they are, in the matcher's order.
TEST_F(SearchResultsTest, ATextTypedBeforeTheIndexIsReadyIsAnsweredWhenItIs)
{
    const WorkspacePointer notes = addWorkspace(QStringLiteral("Garden"), {QStringLiteral("Writing desk")});
    notes->setNote(QStringLiteral("writing"));
    ASSERT_FALSE(app->hasSearchIndex());
    controller = std::make_unique<SearchResultController>(*store, commands, app.get(), settings(), alertPresenter);
    controller->setUpdateDelay(std::chrono::milliseconds(1));
    EXPECT_FALSE(controller->index().isReady());
    EXPECT_TRUE(controller->isWaitingForIndex());
    EXPECT_EQ(controller->model().rowCount(), 0);
    EXPECT_EQ(controller->userMessage(), QString()) << "no message before there is an answer";

    QSignalSpy updated(controller.get(), &SearchResultController::resultsUpdated);
    controller->setSearchText(QStringLiteral("writing"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return updated.count() > 0 && !controller->isWaitingForIndex(); }));
    EXPECT_TRUE(controller->index().isReady());
    EXPECT_EQ(shownNames(), (QStringList {u"Writing"_s, u"Garden"_s, u"Writing desk"_s}));
    EXPECT_EQ(controller->selectedRow(), 0);
}

// The rows a plain search finds for the text, as identifiers: a new index over the store, the
// matcher over its property lists, workspaces then resources; every active workspace for no text.
QStringList plainSearch(WorkspaceStore &store, const QString &text)
{
    const SearchIndex fresh(store);
    QStringList rows;
    if (text.isEmpty()) {
        for (const WorkspacePointer &workspace : fresh.searchableWorkspaces())
            rows.append(workspace->id());
        return rows;
    }
    const FuzzyPattern pattern(text, fresh.options());
    for (const FuzzyMatch &match : FuzzyMatcher::search(pattern, fresh.workspaceProperties()))
        rows.append(fresh.searchableWorkspaces().at(match.index)->id());
    for (const FuzzyMatch &match : FuzzyMatcher::search(pattern, fresh.actionProperties()))
        rows.append(fresh.allSearchableActions().at(match.index)->id());
    return rows;
}

QStringList shownIdentifiers(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row, 0).data(SearchResultsModel::IdentifierRole).toString());
    return rows;
}

// Each update shows what a plain search of the whole index finds for its text, in the same
// order, whatever came before it: the update searches the index's packed texts and tells the
// view only the rows that changed since the last text.
TEST_F(SearchResultsTest, EveryUpdateShowsWhatAPlainSearchOfTheWholeIndexFinds)
{
    // Enough resources to be searched in several pieces, with names that tie, differ by a
    // letter, and share words in other orders.
    const QStringList words = {u"Report"_s, u"Tabs"_s, u"Budget review"_s, u"Client notes"_s, u"Invoice"_s,
        u"review budget"_s, u"Draft"_s, u"reports"_s};
    QList<WorkspacePointer> clients;
    for (int w = 0; w < 36; ++w) {
        QList<WorkspaceElementPointer> resources;
        for (int r = 0; r < 10; ++r) {
            const QString name = words.at((w * 3 + r) % words.size()) + u" "_s + QString::number((w + r) % 13);
            auto kind = std::make_shared<TestActionType>();
            kind->target = QStringLiteral("t");
            resources.append(std::make_shared<Action>(u"client-%1-%2"_s.arg(w).arg(r), name,
                Action::Launch::manually, false, true, std::move(kind), 0, std::nullopt));
        }
        const WorkspacePointer client = Workspace::create(u"Client %1"_s.arg(w));
        client->setElements(resources);
        client->setNote(w % 4 == 0 ? u"call the client about the report"_s : QString());
        store->add(client);
        clients.append(client);
    }
    const struct
    {
        const char *name;
        QStringList texts;
    } sequences[] = {
        {"typing", {u"r"_s, u"re"_s, u"rep"_s, u"repo"_s, u"report"_s, u"report "_s, u"report 1"_s, u"report 12"_s}},
        {"deleting", {u"budget review 7"_s, u"budget review "_s, u"budget review"_s, u"budget"_s, u"bu"_s, u"b"_s,
                         QString()}},
        {"pasting and clearing", {u"client notes 3"_s, QString(), u"invoice 9"_s, u"draft"_s, u"xqzv"_s, u"draft"_s}},
        {"a typo and its correction", {u"c"_s, u"cl"_s, u"cle"_s, u"clei"_s, u"clein"_s, u"cleint"_s, u"clein"_s,
                                          u"clie"_s, u"client"_s}},
        {"spaces", {u"tabs "_s, u"tabs  4"_s, u" "_s, u"  tabs"_s}},
        // A longer text can find what a shorter one did not: "tb" is nowhere, "tbs" is "tabs"
        // with one letter missing. No update may keep only what the one before found.
        {"a longer text that finds more", {u"t"_s, u"tb"_s, u"tbs"_s}},
    };
    SearchResultController &controller = make();
    QAbstractItemModelTester tester(&controller.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (const auto &sequence : sequences) {
        for (const QString &text : sequence.texts) {
            type(text);
            EXPECT_EQ(shownIdentifiers(controller.model()), plainSearch(*store, text))
                << sequence.name << ": \"" << text.toStdString() << "\"";
        }
    }
    const QStringList tb = plainSearch(*store, u"tb"_s);
    const QStringList tbs = plainSearch(*store, u"tbs"_s);
    EXPECT_TRUE(std::any_of(tbs.cbegin(), tbs.cend(), [&tb](const QString &row) { return !tb.contains(row); }))
        << "the fixture no longer has a text that a longer one finds more for";

    // Between two keys the store changes: the rows follow the changed index.
    type(u"repo"_s);
    clients.at(3)->actions().value(0)->setName(u"Repository"_s);
    clients.at(5)->setIsArchived(true);
    clients.at(7)->actions().value(1)->setIsHidden(true);
    for (const QString &text : {u"repos"_s, u"repo"_s, u"report"_s}) {
        type(text);
        EXPECT_EQ(shownIdentifiers(controller.model()), plainSearch(*store, text)) << "after changes: "
                                                                                     << text.toStdString();
    }
}

TEST_F(SearchResultsTest, TheMessageSaysWhyTheListIsEmpty)
{
    SearchResultController &controller = make();
    const struct
    {
        const char *name;
        std::function<void()> change;
        QString typed;
        QString message;
    } cases[] = {
        {"rows", [] {}, QString(), QString()},
        {"a search without matches", [] {}, QStringLiteral("xqzv"), QStringLiteral("Nothing Found")},
        {"a command no command matches", [] {}, QStringLiteral("  :xqzv"), QStringLiteral("Nothing Found")},
        {"only archived workspaces",
            [this] {
                for (const WorkspacePointer &workspace : store->workspaces())
                    workspace->setIsArchived(true);
            },
            QString(), QStringLiteral("There are no workspaces.\nHowever, it looks like you have 4 archived ones.")},
        {"no workspaces", [this] { store->setWorkspaces({}); }, QString(),
            QStringLiteral("Click Edit to create your first workspace")},
    };
    for (const auto &c : cases) {
        c.change();
        type(c.typed);
        EXPECT_EQ(controller.userMessage(), c.message) << c.name;
    }
}

TEST_F(SearchResultsTest, TypingInABurstUpdatesOnceAndSelectsTheFirstRow)
{
    SearchResultController &controller = make();
    QSignalSpy updates(&controller, &SearchResultController::resultsUpdated);
    controller.selectRow(1);
    controller.setSearchText(QStringLiteral("w"));
    controller.setSearchText(QStringLiteral("wr"));
    controller.setSearchText(QStringLiteral("wri"));
    EXPECT_EQ(updates.count(), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return updates.count() == 1; }));
    testing_support::spinEventLoop(std::chrono::milliseconds(30));
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(controller.selectedRow(), 0);
    EXPECT_EQ(shownNames().value(0), QStringLiteral("Writing"));

    // The same text again asks for nothing.
    controller.setSearchText(QStringLiteral("wri"));
    testing_support::spinEventLoop(std::chrono::milliseconds(30));
    EXPECT_EQ(updates.count(), 1);
}

// The program's index goes before the windows at the end of the run: a change the store tells
// after it (the note pane of a window that goes commits its last text) updates no rows.
TEST_F(SearchResultsTest, AChangeToldAfterTheProgramsIndexWentUpdatesNothing)
{
    SearchResultController &controller = make();
    ASSERT_EQ(&controller.index(), &app->searchIndex());
    const int rows = controller.model().rowCount();
    QSignalSpy updates(&controller, &SearchResultController::resultsUpdated);
    app.reset();
    workspace(QStringLiteral("w-1"))->setNote(QStringLiteral("the last words"));
    // A rename is a change the rows follow while the index is there.
    workspace(QStringLiteral("w-1"))->setName(QStringLiteral("Renamed"));
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(controller.model().rowCount(), rows);
}

TEST_F(SearchResultsTest, TheItemUsedLastIsSelectedAgainAfterAnUpdate)
{
    SearchResultController &controller = make();
    addWorkspace(QStringLiteral("Third"), {});
    controller.selectRow(2);
    controller.openSelectedItem();
    EXPECT_EQ(host.log, QStringList {u"show Third"_s});
    EXPECT_EQ(controller.lastSelectedItem(), workspace(QStringLiteral("Third")).get());

    // A store change keeps it; a typed change selects row 0 after the re-selection.
    store->add(Workspace::create(QStringLiteral("Fourth")));
    controller.selectRow(0);
    controller.updateResults();
    EXPECT_EQ(controller.selectedRow(), 2);
    type(QStringLiteral("third"));
    EXPECT_EQ(controller.selectedRow(), 0);
    type(QString());
    EXPECT_EQ(controller.selectedRow(), 0);
}

TEST_F(SearchResultsTest, RelevantStoreChangesUpdateAtOnceAndOthersWait)
{
    SearchResultController &controller = make();
    type(QStringLiteral("o"));
    const QStringList before = shownNames();
    ASSERT_TRUE(before.contains(QStringLiteral("One")));

    // A rename reaches the list at once, without waiting for the event loop.
    resource(QStringLiteral("a-1"))->setName(QStringLiteral("Uno"));
    EXPECT_FALSE(shownNames().contains(QStringLiteral("One")));
    workspace(QStringLiteral("ab cd"))->setName(QStringLiteral("Open space"));
    EXPECT_TRUE(shownNames().contains(QStringLiteral("Open space")));

    // Hiding a resource is not a relevant change: the list keeps it until the next update.
    const QStringList shown = shownNames();
    resource(QStringLiteral("a-2"))->setIsHidden(true);
    EXPECT_EQ(shownNames(), shown);
    controller.updateResults();
    EXPECT_FALSE(shownNames().contains(QStringLiteral("Two")));

    // With "most runs first", a start does not move the rows until the next update.
    type(QString());
    settings().setValue(QStringLiteral("sorting"), 2);
    const QStringList ordered = shownNames();
    workspace(QStringLiteral("ab cd"))->setNumberOfRuns(50);
    EXPECT_EQ(shownNames(), ordered);
}

TEST_F(SearchResultsTest, OpeningTheSelectedRowNeedsAnActiveWindow)
{
    SearchResultController &controller = make();
    host.active = false;
    controller.selectRow(0);
    controller.openSelectedItem();
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(controller.lastSelectedItem(), nullptr);
}

// "running" is started and has a resource to run on finish; "next" is to be started.
TEST_F(SearchResultsTest, StartingWhileAnotherWorkspaceRunsAsksToFinishItFirst)
{
    const struct
    {
        const char *name;
        int answer;
        QStringList log;
        const char *startedAfter;
    } cases[] = {
        {"Finish", alertFirstButtonReturn, {u"run running-end"_s}, ""},
        {"Cancel", alertSecondButtonReturn, {}, "running"},
        {"Finish immediately", alertThirdButtonReturn, {u"start next"_s}, "running"},
        {"an alert closed without a button", alertCancelReturn, {}, "running"},
        {"an answer that is no button", 4711, {}, "running"},
    };
    for (const auto &c : cases) {
        const WorkspacePointer running = addWorkspace(QStringLiteral("running"), {}, QStringLiteral("running"));
        running->setElements({onFinish(QStringLiteral("running-end"))});
        const WorkspacePointer next = addWorkspace(QStringLiteral("next"), {}, QStringLiteral("next"));
        app->setStartedWorkspace(running);
        answers = {c.answer};
        SearchResultController &controller = make();
        log.entries.clear();
        shownAlerts.clear();

        controller.startWorkspace(next);
        ASSERT_EQ(shownAlerts.size(), 1) << c.name;
        EXPECT_EQ(shownAlerts.first().buttons,
            (QStringList {QStringLiteral("Finish"), QStringLiteral("Cancel"), QStringLiteral("Finish immediately")}));
        testing_support::waitUntil([&] { return !log.entries.isEmpty(); }, std::chrono::milliseconds(300));
        EXPECT_EQ(log.entries, c.log) << c.name;
        EXPECT_EQ(app->startedWorkspace() ? app->startedWorkspace()->id() : QString(), QString::fromUtf8(c.startedAfter))
            << c.name;
        // The window stays open, and nothing counts as launched from it.
        EXPECT_TRUE(host.log.isEmpty()) << c.name;
        EXPECT_FALSE(app->launchedFromSearchWindow) << c.name;
        store->remove(*running);
        store->remove(*next);
    }
}

TEST_F(SearchResultsTest, StartingTheRunningOneOrBesideOneThatCannotFinishAsksNothing)
{
    const WorkspacePointer running = addWorkspace(QStringLiteral("running"), {}, QStringLiteral("running"));
    running->setElements({onFinish(QStringLiteral("running-end"))});
    const WorkspacePointer plain = addWorkspace(QStringLiteral("plain"), {}, QStringLiteral("plain"));
    SearchResultController &controller = make();

    app->setStartedWorkspace(running);
    controller.startWorkspace(running);
    app->setStartedWorkspace(plain);
    controller.startWorkspace(running);
    EXPECT_TRUE(shownAlerts.isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.size() >= 2; }));
    EXPECT_EQ(log.entries, (QStringList {u"start running"_s, u"start running"_s}));
    EXPECT_EQ(host.log, (QStringList {u"close"_s, u"close"_s}));
    EXPECT_TRUE(app->launchedFromSearchWindow);
}

TEST_F(SearchResultsTest, TheContextMenuOffersWhatTheClickedRowCanDo)
{
    using State = SearchResultController::MenuState;
    const MenuKinds kinds;
    const auto &editablePlugin = kinds.editablePlugin;
    const auto &plainPlugin = kinds.plainPlugin;
    const auto &namedShortcut = kinds.namedShortcut;
    const auto &goneShortcut = kinds.goneShortcut;
    const auto &revealable = kinds.revealable;

    const State none;
    const State plainResource {{true, true}, {}, {}, {}, {true, true}};
    const struct
    {
        const char *name;
        std::shared_ptr<ActionType> kind; // none: the workspace row
        State state;
    } cases[] = {
        {"a workspace", nullptr, none},
        {"a plain resource", std::make_shared<TestActionType>(), plainResource},
        // A plug-in's bundle is its local item.
        {"a plug-in that edits", editablePlugin, {{true, true}, {true, true}, {}, {true, true}, {true, true}}},
        // The plug-in and shortcut items show for every such resource, off where they cannot act.
        {"a plug-in that does not", plainPlugin, {{true, true}, {true, false}, {}, {true, true}, {true, true}}},
        {"a plug-in without application", std::make_shared<WorkspaceActionActionType>(),
            {{true, true}, {true, false}, {}, {}, {true, true}}},
        {"a shortcut", namedShortcut, {{true, true}, {}, {true, true}, {}, {true, true}}},
        {"a shortcut the list does not hold", goneShortcut, {{true, true}, {}, {true, false}, {}, {true, true}}},
        {"a shortcut without name", std::make_shared<ShortcutActionType>(), {{true, true}, {}, {true, false}, {}, {true, true}}},
        {"a resource with a local item", revealable, {{true, true}, {}, {}, {true, true}, {true, true}}},
    };
    for (const auto &c : cases) {
        const WorkspacePointer holder = addWorkspace(QStringLiteral("Holder"), {});
        if (c.kind)
            holder->setElements({std::make_shared<Action>(QStringLiteral("menu-resource"), QStringLiteral("Gizmo"),
                Action::Launch::manually, false, true, c.kind, 0, std::nullopt)});
        SearchResultController &controller = make();
        type(c.kind ? QStringLiteral("gizmo") : QStringLiteral("holder"));
        ASSERT_EQ(shownNames().value(0), c.kind ? QStringLiteral("Gizmo") : QStringLiteral("Holder"))
            << c.name;
        EXPECT_TRUE(controller.hasMenu(0)) << c.name;
        controller.setClickedRow(0);
        const State state = controller.menuState();
        EXPECT_EQ(state, c.state) << c.name;
        store->remove(*holder);
    }
    SearchResultController &controller = make();
    EXPECT_FALSE(controller.hasMenu(-1));
    EXPECT_FALSE(controller.hasMenu(controller.model().rowCount()));
}

TEST_F(SearchResultsTest, TheMenuActsOnTheRowClickedAsShown)
{
    auto revealable = std::make_shared<RevealableKind>();
    revealable->target = QStringLiteral("/tmp/some file");
    const WorkspacePointer holder = addWorkspace(QStringLiteral("Aardvark"), {});
    holder->setElements({std::make_shared<Action>(QStringLiteral("local"), QStringLiteral("Local"),
        Action::Launch::manually, false, true, revealable, 0, std::nullopt)});
    SearchResultController &controller = make();
    QList<QUrl> revealed;
    controller.setFileManagerReveal([&revealed](const QUrl &url) { revealed.append(url); });

    // Sorted by name, the clicked row is the one displayed there.
    settings().setValue(QStringLiteral("sorting"), 1);
    ASSERT_EQ(shownNames().value(0), QStringLiteral("Aardvark"));
    controller.setClickedRow(0);
    controller.editClickedItem();
    EXPECT_EQ(log.entries.mid(0, 3),
        (QStringList {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace "_s + holder->id()}));

    type(QStringLiteral("local"));
    controller.setClickedRow(0);
    log.entries.clear();
    controller.runClickedResource();
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("run local")); }));
    // Unlike Return, it leaves the remembered item and the launched flag alone.
    EXPECT_EQ(controller.lastSelectedItem(), nullptr);
    EXPECT_FALSE(app->launchedFromSearchWindow);
    controller.showClickedResourceInFileManager();
    EXPECT_EQ(revealed, (QList<QUrl> {QUrl::fromLocalFile(QStringLiteral("/tmp/some file"))}));

    // Without a clicked row nothing happens.
    controller.setClickedRow(-1);
    controller.showClickedResourceInFileManager();
    EXPECT_EQ(revealed.size(), 1);
}

TEST_F(SearchResultsTest, CopyingPutsTheStartAddressOnTheClipboardAsTextAndAddress)
{
    SearchResultController &controller = make();
    const struct
    {
        const char *query;
        QString copied; // empty: nothing copied
    } cases[] = {
        {"one", QStringLiteral("quillary://start/a-1")},
        {"slashed", QStringLiteral("quillary://start/x/start/y")},
    };
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->clear();
        type(QString::fromUtf8(c.query));
        controller.setClickedRow(0);
        controller.copyClickedResourceURL();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data) << c.query;
        EXPECT_EQ(data->text(), c.copied) << c.query;
        EXPECT_EQ(data->urls(), (QList<QUrl> {QUrl(c.copied)})) << c.query;
    }
    // A workspace row copies nothing.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    type(QStringLiteral("writing"));
    controller.setClickedRow(0);
    controller.copyClickedResourceURL();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

} // namespace

namespace {

class ListedCommands : public SearchCommandSource
{
public:
    QList<SearchCommandPointer> commands() override { return list; }
    QList<SearchCommandPointer> list;
};

class CommandRowsTest : public SearchResultsTest
{
protected:
    void SetUp() override
    {
        SearchResultsTest::SetUp();
        auto source = std::make_shared<ListedCommands>();
        source->list = {std::make_shared<BareCommand>(QStringLiteral("quit"), ran),
            std::make_shared<ConstantCommand>(QStringLiteral("sort"), ran, QStringList {u"name"_s, u"last"_s}),
            std::make_shared<ConstantCommand>(QStringLiteral("blank"), ran, QStringList {QString()})};
        commands = source;
    }
    CommandLog ran;
};

TEST_F(CommandRowsTest, AColonTextListsTheParsersRowsAndRunsThem)
{
    SearchResultController &controller = make();
    QStringList texts;
    QObject::connect(&controller, &SearchResultController::searchTextChanged,
        &controller, [&texts](const QString &text) { texts.append(text); });
    QSignalSpy beeps(&controller, &SearchResultController::beepRequested);

    // Leading spaces do not hide the colon; the rows are the parser's, with their own looks.
    type(QStringLiteral("  :"));
    EXPECT_EQ(shownNames(), (QStringList {u"quit"_s, u"sort"_s, u"blank"_s}));
    const QModelIndex sort = controller.model().index(1);
    EXPECT_EQ(sort.data(SearchResultsModel::AboutRole).toString(), QStringLiteral("About sort"));
    EXPECT_EQ(sort.data(SearchResultsModel::KindRole).toInt(), int(SearchResultsModel::RowKind::command));
    EXPECT_FALSE(controller.hasMenu(1));

    // Space after a lone colon completes the selected command; a space in other text is typed.
    type(QStringLiteral(":"));
    controller.selectRow(1);
    EXPECT_TRUE(controller.completeCommandOnSpace());
    EXPECT_EQ(texts, QStringList {u":sort "_s});
    // The completed text goes through the same debounced update.
    EXPECT_TRUE(testing_support::waitUntil([&] { return shownNames() == QStringList {u"sort name"_s, u"sort last"_s}; }));
    EXPECT_FALSE(controller.completeCommandOnSpace());

    // Return on a row with its parameter runs it and empties the field.
    controller.selectRow(1);
    controller.openSelectedItem();
    EXPECT_EQ(ran.runs, QStringList {u"sort(last)"_s});
    EXPECT_EQ(texts.last(), QString());
    EXPECT_EQ(controller.searchText(), QString());

    // Return on a command that needs a parameter completes the field instead of running it.
    type(QStringLiteral(":so"));
    ASSERT_EQ(shownNames().value(0), QStringLiteral("sort"));
    controller.openSelectedItem();
    EXPECT_EQ(texts.last(), QStringLiteral(":sort "));
    EXPECT_EQ(ran.runs, QStringList {u"sort(last)"_s});
    EXPECT_EQ(beeps.count(), 0);

    // ... and beeps when the text holds a space already.
    type(QStringLiteral(":blank "));
    ASSERT_EQ(shownNames(), QStringList {u"blank"_s});
    controller.selectRow(0);
    controller.openSelectedItem();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(ran.runs, QStringList {u"sort(last)"_s});

    // A command row that runs is the row re-selected... until the rows are made anew.
    type(QStringLiteral(":qu"));
    controller.openSelectedItem();
    EXPECT_EQ(ran.runs, (QStringList {u"sort(last)"_s, u"quit"_s}));
    EXPECT_TRUE(controller.lastSelectedItem());
}

} // namespace

namespace {

TEST_F(SearchResultsTest, OptionEAnswersForPlugInsAndNamedShortcutsOnly)
{
    auto namedShortcut = std::make_shared<ShortcutActionType>();
    namedShortcut->setShortcutName(QStringLiteral("Morning"));
    const struct
    {
        const char *name;
        std::shared_ptr<ActionType> kind;
        bool answer;
    } cases[] = {
        {"a plug-in, also without its application", std::make_shared<WorkspaceActionActionType>(), true},
        {"a shortcut with a name", namedShortcut, true},
        {"a shortcut without one", std::make_shared<ShortcutActionType>(), false},
        {"any other resource", std::make_shared<TestActionType>(), false},
    };
    for (const auto &c : cases) {
        const WorkspacePointer holder = addWorkspace(QStringLiteral("Holder"), {});
        holder->setElements({std::make_shared<Action>(QStringLiteral("gizmo"), QStringLiteral("Gizmo"),
            Action::Launch::manually, false, true, c.kind, 0, std::nullopt)});
        SearchResultController &controller = make();
        type(QStringLiteral("gizmo"));
        ASSERT_EQ(shownNames().value(0), QStringLiteral("Gizmo")) << c.name;
        EXPECT_EQ(controller.canEditSelectedResource(), c.answer) << c.name;
        EXPECT_EQ(controller.editSelectedResource(), c.answer) << c.name;
        store->remove(*holder);
    }
}

} // namespace

namespace {

TEST_F(SearchResultsTest, TheRowsMayChangeWhileTheQuestionIsOpen)
{
    const WorkspacePointer running = addWorkspace(QStringLiteral("running"), {}, QStringLiteral("running"));
    running->setElements({onFinish(QStringLiteral("running-end"))});
    addWorkspace(QStringLiteral("next"), {}, QStringLiteral("next"));
    app->setStartedWorkspace(running);
    SearchResultController &controller = make();
    type(QStringLiteral("next"));
    ASSERT_EQ(shownNames().value(0), QStringLiteral("next"));
    controller.selectRow(0);
    // While the alert is open, the store changes and the rows are made anew.
    alertPresenter.whileShown = [this] { store->setWorkspaces({workspace(QStringLiteral("running"))}); };
    answers = {alertThirdButtonReturn};
    log.entries.clear();

    ASSERT_TRUE(controller.isWorkspaceSelected());
    controller.startSelectedWorkspace();
    EXPECT_TRUE(shownNames().isEmpty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return log.entries.contains(QStringLiteral("start next")); }));
}

} // namespace
