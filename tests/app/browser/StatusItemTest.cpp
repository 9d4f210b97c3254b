/*
 * Follows the status menu from its row model to the tray. A controller turns the store and the
 * started workspace into a list of entries, which the first tests print as text or perform
 * directly, reading the effects from the fixture's log. Later tests attach a tray icon, emit
 * aboutToShow as Qt does before a menu appears, and compare the resulting actions with those
 * entries, while counters tell how often menus were built and images decoded. A found entry points
 * into its list, so the list has to be kept, and the log is emptied before an action whose output
 * is compared.
 */
#include "app/browser/BrowserServices.h"
#include "app/browser/StatusItem.h"
#include "app/resources/PluginUpdatesStore.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include "app/browser/StatusItemIcons.h"
#include "app/browser/StatusItemMenuController.h"
#include "app/core/WorkspaceController.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkspaceNoticeListener.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QImage>
#include <QSet>
#include <QFile>

#include <gtest/gtest.h>

using namespace testing_support;

using namespace Qt::StringLiterals;

namespace {

// The rows as text: "-" a separator, "[title]" a section header, "title" a command,
// "* name" a workspace, "title > * a, * b" a submenu.
QStringList describe(const QList<StatusMenuEntry> &entries)
{
    QStringList lines;
    for (const StatusMenuEntry &entry : entries) {
        switch (entry.kind) {
        case StatusMenuEntry::Kind::separator:
            lines.append(u"-"_s);
            break;
        case StatusMenuEntry::Kind::sectionHeader:
            lines.append(u"["_s + entry.title + u"]"_s);
            break;
        case StatusMenuEntry::Kind::command:
            lines.append(entry.title);
            break;
        case StatusMenuEntry::Kind::workspace:
            lines.append(u"* "_s + entry.title);
            break;
        case StatusMenuEntry::Kind::submenu:
            // The children go through this same function and end up on one line, so Spaced and
            // Writing under "All Workspaces" give "All Workspaces > * Spaced, * Writing". That
            // whole line is what findEntry has to be given to find the submenu.
            lines.append(entry.title + u" > "_s + describe(entry.children).join(u", "_s));
            break;
        }
    }
    return lines;
}

// The same for a menu as the tray shows it: its shown items.
QStringList describe(const QMenu &menu)
{
    QStringList lines;
    for (const QAction *action : menu.actions()) {
        if (!action->isVisible())
            continue;
        // The submenu test comes first, then the separator test, where a separator with text is a
        // section header. Text is taken as the action holds it, so an ampersand that Qt needs
        // doubled shows up doubled here.
        if (action->menu())
            lines.append(action->text() + u" > "_s + describe(*action->menu()).join(u", "_s));
        else if (action->isSeparator())
            lines.append(action->text().isEmpty() ? u"-"_s : u"["_s + action->text() + u"]"_s);
        else
            lines.append(action->text());
    }
    return lines;
}

// Points into the list: a temporary one may not be searched.
const StatusMenuEntry *findEntry(const QList<StatusMenuEntry> &&entries, const QString &line) = delete;
// Searches depth first and returns the first entry whose described line is equal, or null when
// there is none. A recent row is therefore found before the row of the same workspace inside "All
// Workspaces", which comes later in the menu.
const StatusMenuEntry *findEntry(const QList<StatusMenuEntry> &entries, const QString &line)
{
    for (const StatusMenuEntry &entry : entries) {
        // One entry gives one line, and value(0) would turn a missing line into an empty string
        // instead of an assertion in Qt.
        if (describe({entry}).value(0) == line)
            return &entry;
        if (const StatusMenuEntry *found = findEntry(entry.children, line))
            return found;
    }
    return nullptr;
}

// Compares the bare action text, so a submenu is found by its title alone, without its children.
// Hidden actions are found too, unlike in describe, and the first match wins, which again puts the
// recent rows before the submenu's.
QAction *findAction(const QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *found = findAction(*action->menu(), text))
                return found;
        }
    }
    return nullptr;
}

// The fixture's active workspaces are "Writing" (w-1) and "Spaced" (ab cd), never opened.
class StatusItemMenuTest : public FixtureAppTest
{
protected:
    void SetUp() override
    {
        FixtureAppTest::SetUp();
        // The started workspace is passed as a function, not a value, so that a later
        // setStartedWorkspace shows in the next menu without a new controller.
        controller = std::make_unique<StatusItemMenuController>(*store, *app, [this] { return app->startedWorkspace(); });
    }
    QStringList takeLog()
    {
        QCoreApplication::processEvents();
        return std::exchange(log.entries, {});
    }
    // Returns the same object the store was given, so a test can archive or rename it afterwards
    // and see the menus react. Without a date the workspace counts as never opened.
    WorkspacePointer addWorkspace(const QString &name, std::optional<double> lastOpen = std::nullopt)
    {
        const WorkspacePointer workspace = Workspace::create(name);
        // Made as opened now, unless said otherwise here.
        workspace->setLastOpen(lastOpen ? std::optional(AbsoluteTime(*lastOpen)) : std::nullopt);
        store->add(workspace);
        return workspace;
    }
    QStringList names(const QList<WorkspacePointer> &workspaces)
    {
        QStringList result;
        for (const WorkspacePointer &workspace : workspaces)
            result.append(workspace->name());
        return result;
    }

    std::unique_ptr<StatusItemMenuController> controller;
};

// These rows frame the expected menus. The bottom ones begin with a separator of their own, so a
// middle part given by a test must begin with a separator but not end with one.
const QStringList topRows {u"Open Search"_s, u"Edit Workspaces"_s, u"Settings"_s};
const QStringList bottomRows {u"-"_s, u"What's New"_s, u"Check for Updates…"_s, u"About"_s, u"-"_s, u"Quit"_s};

TEST_F(StatusItemMenuTest, HoldsTheSectionsOfTheStoreAndTheStartedWorkspace)
{
    struct Case
    {
        const char *name;
        bool emptyStore;
        bool started;
        QStringList middle;
    };
    const QList<Case> cases {
        {"no workspaces", true, false, {}},
        {"workspaces, none started", false, false,
            {u"-"_s, u"[Start Workspace]"_s, u"* Writing"_s, u"* Spaced"_s,
                u"All Workspaces > * Spaced, * Writing"_s}},
        {"a started workspace", false, true,
            {u"-"_s, u"[Writing]"_s, u"Edit"_s, u"Finish"_s, u"-"_s, u"[Start Workspace]"_s, u"* Writing"_s,
                u"* Spaced"_s, u"All Workspaces > * Spaced, * Writing"_s}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The first case empties the store, so each pass loads it again. The workspace to start is
        // looked up after that, from the store as it then stands.
        store->load();
        if (testCase.emptyStore)
            store->setWorkspaces({});
        app->setStartedWorkspace(testCase.started ? store->workspace(u"w-1"_s) : nullptr);
        EXPECT_EQ(describe(controller->menu()), topRows + testCase.middle + bottomRows);
    }
}

TEST_F(StatusItemMenuTest, RecentWorkspacesAreTheThreeOpenedLast)
{
    struct Case
    {
        const char *name;
        QList<std::pair<QString, std::optional<double>>> workspaces;
        QStringList recent;
    };
    // In the first case the dates 10, 40, 30 and 20 put B, C and D first, and A falls off the end.
    // In the third, B leads with 9, while A and C share 7 and have to stay in the order they were
    // added, which calls for a stable sort.
    const QList<Case> cases {
        {"newest first, cut to three",
            {{u"A"_s, 10.0}, {u"B"_s, 40.0}, {u"C"_s, 30.0}, {u"D"_s, 20.0}}, {u"B"_s, u"C"_s, u"D"_s}},
        {"never opened after the opened, in store order",
            {{u"A"_s, std::nullopt}, {u"B"_s, 5.0}, {u"C"_s, std::nullopt}, {u"D"_s, std::nullopt}},
            {u"B"_s, u"A"_s, u"C"_s}},
        {"equal dates keep the store's order", {{u"A"_s, 7.0}, {u"B"_s, 9.0}, {u"C"_s, 7.0}},
            {u"B"_s, u"A"_s, u"C"_s}},
        {"fewer than three", {{u"A"_s, 1.0}}, {u"A"_s}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The fixture's own workspaces would otherwise fill up the places that a case with fewer
        // than three leaves free.
        store->setWorkspaces({});
        for (const auto &[name, lastOpen] : testCase.workspaces)
            addWorkspace(name, lastOpen);
        EXPECT_EQ(names(controller->recentWorkspaces()), testCase.recent);
        // The menu lists the same, and every active workspace in its submenu.
        QStringList rows;
        for (const QString &name : testCase.recent)
            rows.append(u"* "_s + name);
        const QStringList menu = describe(controller->menu());
        // The offset of 2 skips the separator and the "[Start Workspace]" header. With three top
        // rows the slice begins at index 5, the first recent workspace.
        EXPECT_EQ(menu.mid(topRows.size() + 2, rows.size()), rows);
    }
}

TEST_F(StatusItemMenuTest, AllWorkspacesAreTheActiveOnesByNameIgnoringCase)
{
    addWorkspace(u"beta"_s, 3.0);
    addWorkspace(u"Alpha"_s);
    const WorkspacePointer archived = addWorkspace(u"Aardvark"_s);
    // By name this one would come first, so its absence from the list can only be due to the
    // archived flag.
    archived->setIsArchived(true);
    addWorkspace(u"gamma"_s);
    addWorkspace(u"Beta"_s);
    // "beta" and "Beta" are equal when case is ignored, and are expected in the order they were
    // added.
    EXPECT_EQ(names(controller->allWorkspacesByName()),
        (QStringList {u"Alpha"_s, u"beta"_s, u"Beta"_s, u"gamma"_s, u"Spaced"_s, u"Writing"_s}));
    // The entry found points into the list: the list is kept while it is read.
    const QList<StatusMenuEntry> menu = controller->menu();
    const StatusMenuEntry *all = findEntry(menu, u"All Workspaces > * Alpha, * beta, * Beta, * gamma, * Spaced, * Writing"_s);
    ASSERT_TRUE(all);
    // Two from the fixture and five added here, less the archived one, make 6.
    EXPECT_EQ(all->children.size(), 6);
}

TEST_F(StatusItemMenuTest, AltTurnsStartingIntoEditing)
{
    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers atOpen;
        std::optional<Qt::KeyboardModifiers> whileOpen;
        QString header;
        QStringList log;
    };
    const QStringList starts {u"start w-1"_s};
    const QStringList edits {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace w-1"_s};
    const QList<Case> cases {
        {"no modifier", Qt::NoModifier, std::nullopt, u"[Start Workspace]"_s, starts},
        {"Alt held at opening", Qt::AltModifier, std::nullopt, u"[Edit Workspace]"_s, edits},
        {"Alt with others", Qt::AltModifier | Qt::ShiftModifier, std::nullopt, u"[Edit Workspace]"_s, edits},
        {"Ctrl is not Alt", Qt::ControlModifier, std::nullopt, u"[Start Workspace]"_s, starts},
        {"Alt pressed while open", Qt::NoModifier, Qt::AltModifier, u"[Edit Workspace]"_s, edits},
        {"Alt let go while open", Qt::AltModifier, Qt::NoModifier, u"[Start Workspace]"_s, starts},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Opening replaces the modifiers left from the case before: "Ctrl is not Alt" runs right
        // after two cases with Alt and must still start. The menu is asked for only after the
        // modifiers are set, because its header depends on them.
        controller->menuWillOpen(testCase.atOpen);
        if (testCase.whileOpen)
            controller->modifiersChanged(*testCase.whileOpen);
        const QList<StatusMenuEntry> menu = controller->menu();
        EXPECT_TRUE(findEntry(menu, testCase.header));
        // A recent row and a row of the submenu alike.
        for (const StatusMenuEntry *row :
            {findEntry(menu, u"* Writing"_s), &findEntry(menu, u"All Workspaces > * Spaced, * Writing"_s)->children.at(1)}) {
            // The first row is the recent one. The second is child 1 of the submenu, since Spaced
            // sorts before Writing. Both must act alike, as they are made in different parts of
            // the menu.
            ASSERT_TRUE(row);
            takeLog();
            controller->perform(*row);
            EXPECT_EQ(takeLog(), testCase.log);
        }
    }
}

TEST_F(StatusItemMenuTest, FinishFinishesTheStartedWorkspaceAndTellsTheSession)
{
    // The listener exists before the row is performed, so that it can catch the notice, which may
    // arrive only after the call has returned.
    FinishListener listener;
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    app->setStartedWorkspace(writing);
    const QList<StatusMenuEntry> menu = controller->menu();
    const StatusMenuEntry *finish = findEntry(menu, u"Finish"_s);
    ASSERT_TRUE(finish);

    controller->perform(*finish);
    EXPECT_EQ(app->startedWorkspace(), nullptr);
    ASSERT_TRUE(controller->workspaceController());
    // The app has already let go of the workspace, while the controller that finished it still
    // holds it.
    EXPECT_EQ(controller->workspaceController()->workspace(), writing);
    ASSERT_TRUE(waitUntil([&] { return listener.identifiers.contains(u"w-1"_s); }));
    // Comparing the whole list after the wait also shows that the notice had not been sent twice
    // by then.
    EXPECT_EQ(listener.identifiers, QStringList {u"w-1"_s});
    // The started section is gone from the next menu.
    const QList<StatusMenuEntry> next = controller->menu();
    EXPECT_FALSE(findEntry(next, u"Finish"_s));
}

TEST_F(StatusItemMenuTest, EditAndTheFixedRowsReachTheirWindows)
{
    app->setStartedWorkspace(store->workspace(u"w-1"_s));
    const QList<StatusMenuEntry> menu = controller->menu();
    struct Case
    {
        QString row;
        QStringList log;
    };
    // "Edit Workspaces" only brings the editor forward. "Edit" belongs to the started section, so
    // it goes on to the workspaces mode and to that workspace, and its row exists only because w-1
    // was started above.
    const QList<Case> cases {
        {u"Open Search"_s, {u"search:front"_s, u"highlight"_s}},
        {u"Edit Workspaces"_s, {u"editor:front"_s}},
        {u"Settings"_s, {u"settings -"_s}},
        {u"What's New"_s, {u"whatsNew"_s}},
        {u"About"_s, {u"about"_s}},
        {u"Edit"_s, {u"editor:front"_s, u"editor:workspacesMode"_s, u"editor:workspace w-1"_s}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.row.toStdString());
        const StatusMenuEntry *entry = findEntry(menu, testCase.row);
        ASSERT_TRUE(entry);
        // Drops what the previous row logged, so that the comparison sees this row alone.
        takeLog();
        controller->perform(*entry);
        EXPECT_EQ(takeLog(), testCase.log);
    }
    // Edit does not finish.
    EXPECT_EQ(app->startedWorkspace(), store->workspace(u"w-1"_s));
}

TEST_F(StatusItemMenuTest, KnownPluginUpdatesBadgeSettingsAndCheckForUpdatesWhichThenOpensThePluginsTab)
{
    // This store is shared by the whole process, so the versions set here would outlive the test.
    // The empty map set in the second half also removes them for the tests that run later.
    PluginUpdatesStore &updates = PluginUpdatesStore::shared();
    QSignalSpy changed(controller.get(), &StatusItemMenuController::menuChanged);
    updates.setAvailableUpdateVersions({{u"/a/A.app"_s, u"2.0"_s}, {u"/a/B.app"_s, u"3.1"_s}, {u"/a/C.app"_s, u"1.1"_s}});
    // Three versions set in one call make one change of the menu, not three.
    EXPECT_EQ(changed.count(), 1);
    QList<StatusMenuEntry> menu = controller->menu();
    ASSERT_TRUE(findEntry(menu, u"Settings"_s));
    EXPECT_EQ(findEntry(menu, u"Settings"_s)->badge, u"3 updates"_s);
    const StatusMenuEntry *check = findEntry(menu, u"Check for Updates…"_s);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->badge, u"3 updates"_s);
    takeLog();
    controller->perform(*check);
    EXPECT_EQ(takeLog(), QStringList {u"settings plugins"_s});

    // With none known, the item checks the feeds now (and no row has a badge).
    updates.setAvailableUpdateVersions({});
    // The date of the last refresh is removed first, so that the false isRefreshDue() at the end
    // comes from performing the row and not from an earlier refresh.
    platform::UserDefaults::standard().setValue(PluginUpdatesStore::lastRefreshDateKey(), QVariant());
    // The new list replaces the one that check points into, so check must not be used from here on
    // and the rows are looked up again.
    menu = controller->menu();
    EXPECT_TRUE(findEntry(menu, u"Settings"_s)->badge.isEmpty());
    controller->perform(*findEntry(menu, u"Check for Updates…"_s));
    EXPECT_TRUE(takeLog().isEmpty());
    EXPECT_FALSE(updates.isRefreshDue());
}

TEST_F(StatusItemMenuTest, AWorkspaceRowWhoseWorkspaceWentDoesNothing)
{
    const QList<StatusMenuEntry> menu = controller->menu();
    const StatusMenuEntry *row = findEntry(menu, u"* Spaced"_s);
    ASSERT_TRUE(row);
    // The entries were made before the removal, as when a workspace is deleted while the menu is
    // open. The row still names it, and performing it has to cope with the store no longer knowing
    // it.
    store->remove(*store->workspace(u"ab cd"_s));
    takeLog();
    controller->perform(*row);
    EXPECT_EQ(takeLog(), QStringList());
    EXPECT_EQ(controller->workspaceController(), nullptr);
}

// The tray icon and its menu, as the program installs them.
class StatusItemTest : public StatusItemMenuTest
{
protected:
    // The answer about the tray is injected, so the result does not depend on the desktop the
    // tests run on. The caller owns the item and has to keep it for as long as it uses its menus.
    std::unique_ptr<StatusItem> attached(bool trayAvailable)
    {
        auto item = std::make_unique<StatusItem>([trayAvailable] { return trayAvailable; });
        item->attach(*app);
        return item;
    }
};

TEST_F(StatusItemTest, AClickOnTheIconTogglesTheSearchWindow)
{
    const std::unique_ptr<StatusItem> item = attached(true);
    // The cast is unchecked and relies on the fixture having put a recording window among the
    // services.
    auto &search = static_cast<RecordingSearchWindow &>(*app->services().searchWindow);
    ASSERT_TRUE(item->trayIcon());
    takeLog();

    // Emitting the tray's own signal replaces a real click. The first Trigger shows the window and
    // the second hides it, which gives the four log entries compared at the end.
    Q_EMIT item->trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(search.visible);
    Q_EMIT item->trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(search.visible);
    // The other activations are the menu's or nothing.
    for (const auto reason : {QSystemTrayIcon::Context, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::MiddleClick})
        Q_EMIT item->trayIcon()->activated(reason);
    EXPECT_FALSE(search.visible);
    // The recording status item of the fixture was not the one highlighted.
    EXPECT_EQ(takeLog(), (QStringList {u"search:front"_s, u"highlight"_s, u"unhighlight"_s, u"search:close"_s}));
}

// The menu and its submenu as they show: each told it is about to show first.
void open(QMenu &menu)
{
    // The menu's signal goes first because it may remake the rows; the actions are listed only
    // afterwards, so the submenu that is told next is the current one.
    Q_EMIT menu.aboutToShow();
    for (QAction *action : menu.actions()) {
        if (action->menu())
            Q_EMIT action->menu()->aboutToShow();
    }
}

QMenu &allWorkspacesMenu(const StatusItem &item)
{
    // There is no check for a missing item: the submenu has to exist as soon as the item is
    // attached, even before it has rows. One test also keeps this reference while the menu above
    // is rebuilt.
    return *findAction(*item.contextMenu(), u"All Workspaces"_s)->menu();
}

TEST_F(StatusItemTest, TheMenuIsMadeFromTheStoreWhenItIsAboutToShow)
{
    const std::unique_ptr<StatusItem> item = attached(true);
    QMenu &menu = *item->contextMenu();
    ASSERT_EQ(item->trayIcon()->contextMenu(), &menu);
    open(menu);
    // The same rows; a workspace's item is its name, and a section's header is the line
    // above its rows.
    QStringList rows = describe(item->controller()->menu()).replaceInStrings(u"* "_s, QString());
    // Goes from the end to the start, so that a removal does not shift the rows still to be
    // visited. With the separator at 3 and "[Start Workspace]" at 4, the pass at 4 removes row 3
    // and the header takes its place.
    for (qsizetype i = rows.size() - 1; i > 0; --i) {
        if (rows.at(i).startsWith(u'[') && rows.at(i - 1) == u"-"_s)
            rows.removeAt(i - 1);
    }
    EXPECT_EQ(describe(menu), rows);

    // Changed while it was closed: current when it opens.
    app->setStartedWorkspace(store->workspace(u"w-1"_s));
    addWorkspace(u"Later"_s, 100.0);
    open(menu);
    // Later has an open date of 100 and so leads the recent rows; the other two were never opened
    // and follow in store order. The submenu goes by name instead.
    const QStringList middle {u"[Writing]"_s, u"Edit"_s, u"Finish"_s, u"[Start Workspace]"_s,
        u"Later"_s, u"Writing"_s, u"Spaced"_s, u"All Workspaces > Later, Spaced, Writing"_s};
    EXPECT_EQ(describe(menu), topRows + middle + bottomRows);

    // Alt pressed while it is open retitles the start section and makes a choice edit.
    QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    // The press does not carry AltModifier yet and the release still does, so the state has to be
    // worked out from the key and the event type, not from the modifiers alone.
    QCoreApplication::sendEvent(&menu, &altDown);
    EXPECT_TRUE(findAction(menu, u"Edit Workspace"_s));
    takeLog();
    findAction(menu, u"Later"_s)->trigger();
    // The third entry would hold an id that was generated for Later, which the test does not know,
    // so only the first two are compared.
    EXPECT_EQ(takeLog().mid(0, 2), (QStringList {u"editor:front"_s, u"editor:workspacesMode"_s}));
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(&menu, &altUp);
    EXPECT_TRUE(findAction(menu, u"Start Workspace"_s));
    findAction(menu, u"Later"_s)->trigger();
    EXPECT_EQ(item->controller()->workspaceController()->workspace()->name(), u"Later"_s);
}

// A section's header is a separator too, drawn by the desktop's tray as a bare line: between
// two shown items one line at most, and none at either end, whichever sections there are.
TEST_F(StatusItemTest, NoTwoSeparatorsFollowEachOther)
{
    struct Case
    {
        const char *name;
        bool started;
        bool recent;
    };
    const std::unique_ptr<StatusItem> item = attached(true);
    QMenu &menu = *item->contextMenu();
    for (const Case &c : {Case {"nothing runs", false, true}, Case {"a workspace runs", true, true},
             Case {"no workspace at all", false, false}, Case {"the last workspace runs", true, false}}) {
        SCOPED_TRACE(c.name);
        // This copy is taken before the archiving and keeps the workspaces at hand, both to start
        // the first one and to undo the change at the end of the pass.
        const QList<WorkspacePointer> workspaces = store->workspaces();
        if (!c.recent) {
            for (const WorkspacePointer &workspace : workspaces)
                workspace->setIsArchived(true);
        }
        // In the last case the started workspace is itself archived: it has its own section, but
        // there is no start section after it. That is the pairing most likely to leave two lines
        // together.
        app->setStartedWorkspace(c.started ? workspaces.value(0) : nullptr);
        open(menu);
        // Hidden actions take no space in a shown menu, so two separators with only hidden items
        // between them would still touch. They are left out before neighbours are compared.
        QList<const QAction *> shown;
        for (const QAction *action : menu.actions()) {
            if (action->isVisible())
                shown.append(action);
        }
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.first()->isSeparator());
        EXPECT_FALSE(shown.last()->isSeparator());
        for (qsizetype i = 1; i < shown.size(); ++i)
            EXPECT_FALSE(shown.at(i - 1)->isSeparator() && shown.at(i)->isSeparator())
                << describe(menu).join(u" | "_s).toStdString();
        for (const WorkspacePointer &workspace : workspaces)
            workspace->setIsArchived(false);
    }
}

// Every launch sets its workspace's last-open time: the tray must cost nothing per change.
// Changes only mark the menus; the menu is made again when it next shows, "All Workspaces"
// only when its list changed, and a renamed workspace changes its own row alone.
TEST_F(StatusItemTest, AChangeToAWorkspaceRebuildsNoMenu)
{
    const std::unique_ptr<StatusItem> item = attached(true);
    QMenu &menu = *item->contextMenu();
    QMenu &all = allWorkspacesMenu(*item);
    // Made once when attached; "All Workspaces" waits until it opens.
    EXPECT_EQ(item->menuBuildCount(), 1);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 0);
    EXPECT_TRUE(all.actions().isEmpty());
    open(menu);
    EXPECT_EQ(item->menuBuildCount(), 1);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 1);
    // The action pointers are kept to compare identity later: equal pointers mean that the rows
    // were left alone, which equal texts would not prove.
    const QList<QAction *> rows = all.actions();
    ASSERT_EQ(describe(all), (QStringList {u"Spaced"_s, u"Writing"_s}));

    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    const WorkspacePointer spaced = store->workspace(u"ab cd"_s);
    for (int launch = 0; launch < 200; ++launch)
        writing->setLastOpen(AbsoluteTime(1000.0 + launch));
    EXPECT_EQ(item->menuBuildCount(), 1);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 1);
    EXPECT_EQ(all.actions(), rows);

    // Opened again: the few rows above are made once, the submenu is kept as it is.
    open(menu);
    // The 200 changes together cost this one rebuild. The next opening follows no change, so the
    // count stays at 2.
    EXPECT_EQ(item->menuBuildCount(), 2);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 1);
    EXPECT_EQ(all.actions(), rows);
    open(menu);
    EXPECT_EQ(item->menuBuildCount(), 2);

    // A new name: its own row, moved to where the name sorts.
    spaced->setName(u"Zebra & Co"_s);
    // The rename shows before the menu opens again. The ampersand is doubled because Qt takes a
    // single one in an action's text as the mark of a mnemonic.
    EXPECT_EQ(describe(all), (QStringList {u"Writing"_s, u"Zebra && Co"_s}));
    // Row 0 was Spaced and row 1 Writing. The new name sorts last, so the same two actions change
    // places and none is made anew.
    EXPECT_EQ(all.actions(), (QList<QAction *> {rows.at(1), rows.at(0)}));
    open(menu);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 1);
    // Its row still starts it (no Alt held).
    item->controller()->menuWillOpen(Qt::NoModifier);
    rows.at(0)->trigger();
    ASSERT_TRUE(item->controller()->workspaceController());
    EXPECT_EQ(item->controller()->workspaceController()->workspace(), spaced);

    // Archived, or a workspace added: the list differs, made again when it opens.
    spaced->setIsArchived(true);
    // Archiving only marks the submenu as out of date; the count rises to 2 when it opens.
    EXPECT_EQ(item->allWorkspacesBuildCount(), 1);
    open(menu);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 2);
    EXPECT_EQ(describe(all), (QStringList {u"Writing"_s}));
    addWorkspace(u"Alpha"_s);
    open(menu);
    EXPECT_EQ(item->allWorkspacesBuildCount(), 3);
    EXPECT_EQ(describe(all), (QStringList {u"Alpha"_s, u"Writing"_s}));
}

// A thousand workspaces with the same image decode it once, and opening the menu again
// decodes nothing.
TEST_F(StatusItemTest, EachWorkspaceImageIsDecodedOnce)
{
    for (int i = 0; i < 300; ++i)
        addWorkspace(u"Workspace %1"_s.arg(i));
    const std::unique_ptr<StatusItem> item = attached(true);
    open(*item->contextMenu());
    const QMenu &all = allWorkspacesMenu(*item);
    // The 300 added here and the fixture's two.
    ASSERT_EQ(all.actions().size(), 302);
    QSet<QString> images;
    for (const StatusMenuEntry &entry : item->controller()->allWorkspacesMenu())
        images.insert(entry.imagePath);
    // A row with a real icon shows that the low count below does not come from having loaded no
    // image at all.
    EXPECT_FALSE(all.actions().first()->icon().isNull());
    const int decoded = item->icons().decodeCount();
    // The rows could cost 302 decodes; the number of different paths among them is the limit
    // instead.
    EXPECT_LE(decoded, images.size());

    addWorkspace(u"One more"_s);
    open(*item->contextMenu());
    // The submenu was made again for the new workspace, so all its icons were asked for once more,
    // yet the decode count stays where it was.
    EXPECT_EQ(item->allWorkspacesBuildCount(), 2);
    EXPECT_EQ(item->icons().decodeCount(), decoded);
}

TEST(StatusItemIcons, AnImageIsReadAgainOnlyWhenItsFileChanged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"icon.png"_s);
    // A failed assertion in here leaves the lambda only: the test is marked as failed but goes on
    // with its next step.
    const auto write = [&path](int side) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path));
    };
    write(16);
    StatusItemIcons icons;
    struct Step
    {
        const char *name;
        std::function<void()> change;
        // The total since the start, not the number for this step: 1, 1, 2, 3. Looking for the
        // removed file counts as a read too, although it gives a null icon.
        int decodes;
        bool isNull;
    };
    const QList<Step> steps {
        {"first use", [] {}, 1, false},
        {"same file", [] {}, 1, false},
        {"rewritten with another size", [&] { write(32); }, 2, false},
        {"removed", [&] { QFile::remove(path); }, 3, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const QIcon icon = icons.icon(path);
        EXPECT_EQ(icons.decodeCount(), step.decodes);
        EXPECT_EQ(icon.isNull(), step.isNull);
    }
    EXPECT_TRUE(icons.icon(QString()).isNull());
}

TEST_F(StatusItemTest, WithoutATrayOneLineSaysHowToReachTheSearchWindow)
{
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available);
        // The capture has to be there before the item is attached, because that is when the line
        // is written.
        LogCapture capture("quillary.browser");
        const std::unique_ptr<StatusItem> item = attached(available);
        // The size shows that nothing else was logged, and the count shows that the one line is
        // the expected one.
        EXPECT_EQ(capture.lines.size(), available ? 0 : 1);
        EXPECT_EQ(capture.count(u"No system tray"_s), available ? 0 : 1);
        // The icon is made anyway, for a tray that comes later.
        EXPECT_TRUE(item->trayIcon());
    }
}

TEST_F(StatusItemTest, TheProgramsStatusItemIsTheTrayIcon)
{
    const std::unique_ptr<StatusItemService> service = makeStatusItemService();
    // The service keeps the ownership; this pointer only gives access to what the interface does
    // not offer.
    auto *item = dynamic_cast<StatusItem *>(service.get());
    ASSERT_TRUE(item);
    // Known only where the tray tells where it drew the icon.
    service->attach(*app);
    EXPECT_TRUE(item->trayIcon());
    EXPECT_EQ(service->iconGeometry(), item->trayIcon()->geometry());
}

} // namespace
