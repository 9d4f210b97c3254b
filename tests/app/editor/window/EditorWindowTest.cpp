/*
 * Covers the editor window as a whole: the ways it is opened, hidden and brought back, how it
 * takes its level and frame from the user defaults, and how commands get to its columns. Tests
 * call serve() again whenever they need a window that has not been made yet, and settings written
 * before that are what the new window reads. Opening goes through the tray menu, the search
 * results, the application's toggle or a global shortcut, with the result read from the lists and
 * the selection. For commands, recording columns write each request to the log, where it is
 * compared in full.
 */
#include "tests/app/editor/window/EditorWindowTestSupport.h"

#include "app/browser/StatusItemMenuController.h"
#include "app/core/AppDelegate.h"
#include "app/core/GlobalShortcutBinder.h"
#include "app/models/search/SearchResultItem.h"
#include "app/models/search/SearchResultsModel.h"
#include "framework/controls/ActionCollection.h"
#include "app/search/results/SearchResultController.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/GlobalShortcutsPortal.h"
#include "platform/UserDefaults.h"
#include "tests/support/FakeGlobalShortcutsPortal.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

class EditorWindowTest : public EditorFixture
{ };

// Every way into the editor shows the one window, and those that name a workspace or a
// resource reveal it in the lists.
TEST_F(EditorWindowTest, EachEntryOpensTheWindowAndRevealsWhatItNames)
{
    // The search results open what their selected row shows.
    const auto openFromSearch = [this](const SearchResultItem &item) {
        // The controller lives only for this call. The window it opens belongs to the owner and so
        // is still there to be checked afterwards.
        SearchResultController results(
            *store, {}, served.get(), platform::UserDefaults::standard(), AlertPresenter::shared());
        results.model().setItems({item});
        // The row must be selected first, since the next call opens whatever the selection shows.
        results.selectRow(0);
        results.openSelectedItemInEditor();
    };
    struct Case
    {
        const char *entry;
        std::function<void()> open;
        QString workspace; // selected afterwards; empty: none
        QString element;
    };
    // The entries capture this and read served and store when they run. serve() replaces served in
    // every round, so a pointer taken while the table is built would be stale by then.
    const std::vector<Case> cases {
        {"tray: Edit Workspaces",
            [this] {
                StatusItemMenuController menu(*store, *served, [] { return WorkspacePointer(); });
                menu.openEditor();
            },
            {}, {}},
        {"tray: a workspace with Alt",
            [this] {
                StatusItemMenuController menu(*store, *served, [] { return WorkspacePointer(); });
                menu.editWorkspace(store->workspace(u"ab cd"_s));
            },
            u"Spaced"_s, {}},
        {"search: a workspace",
            [&, this] { openFromSearch(SearchResultItem::workspaceRow(store->workspace(u"w-1"_s))); }, u"Writing"_s,
            {}},
        {"search: a resource",
            [&, this] {
                const WorkspacePointer writing = store->workspace(u"w-1"_s);
                openFromSearch(SearchResultItem::resourceRow(writing->action(u"a-2"_s), writing));
            },
            u"Writing"_s, u"Two"_s},
        {"the application's toggle", [this] { served->toggleEditor(); }, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // A new application and owner in each round make sure that the window is opened by this
        // entry and not left over from the one before.
        serve(EditorColumnFactories::simple());
        ASSERT_FALSE(owner->isVisible());
        // Until the entry has run, only the owner is asked. The helper window() would make the
        // window itself and spoil the check.
        EXPECT_EQ(owner->workspaceTableView(), nullptr) << "no window is made before it is asked for";
        c.open();
        QCoreApplication::processEvents();
        EXPECT_TRUE(window().isVisible());
        EXPECT_TRUE(owner->isVisible());
        // An empty name stands for no selected row, because selectedName() returns an empty string
        // in that case.
        EXPECT_EQ(selectedName(workspaceList()), c.workspace);
        EXPECT_EQ(selectedName(resourceList()), c.element);
        const WorkspacePointer workspace = selection().workspace();
        EXPECT_EQ(workspace ? workspace->name() : QString(), c.workspace);
    }
}

TEST_F(EditorWindowTest, TheApplicationsToggleHidesTheShownWindow)
{
    // The first toggle has no window yet, so it makes one and shows it. The later ones hide and
    // show that window.
    served->toggleEditor();
    ASSERT_TRUE(owner->isVisible());
    served->toggleEditor();
    EXPECT_FALSE(owner->isVisible());
    served->toggleEditor();
    EXPECT_TRUE(owner->isVisible()) << "the same window comes back";
}

TEST_F(EditorWindowTest, TheGlobalShortcutShowsAndHidesTheWindow)
{
    // The fake service is set up before the portal client is made, so the client finds it from the
    // start.
    FakeGlobalShortcutsPortal fake;
    ASSERT_TRUE(fake.registered);
    GlobalShortcutBinder::shared().usePortal(std::make_unique<platform::GlobalShortcutsPortal>());
    AppDelegate delegate(*served);
    delegate.registerGlobalShortcuts();
    // Session and bindings arrive asynchronously. Both must be there before a press can be
    // delivered, and first() below needs a session in the list.
    ASSERT_TRUE(waitUntil([&] { return !fake.sessions.isEmpty() && !fake.bindings.isEmpty(); }));
    const QString session = fake.sessions.first();

    fake.press(session, u"openEditorShortcut"_s);
    ASSERT_TRUE(waitUntil([&] { return owner->isVisible(); }));
    // The same shortcut toggles: the first press shows the window and the second hides it. Each
    // effect is waited for because the press arrives as a message.
    fake.press(session, u"openEditorShortcut"_s);
    EXPECT_TRUE(waitUntil([&] { return !owner->isVisible(); }));
}

TEST_F(EditorWindowTest, AlwaysOnTopFollowsTheSettingAtOnce)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    // The value is written before show() so that the window finds it when it is made. The later
    // writes reach a window that already exists.
    defaults.setValue(u"editorWindowAlwaysOnTop"_s, true);
    owner->show();
    EXPECT_TRUE(window().isAlwaysOnTop()) << "read when the window is made";
    EXPECT_TRUE(window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    defaults.setValue(u"editorWindowAlwaysOnTop"_s, false);
    EXPECT_FALSE(window().isAlwaysOnTop());
    // QWidget::setWindowFlags() hides a window, so a change of level made that way has to show it
    // again, and this check would catch it if it did not.
    EXPECT_TRUE(window().isVisible()) << "changing the level keeps the window shown";

    defaults.setValue(u"editorWindowAlwaysOnTop"_s, true);
    EXPECT_TRUE(window().isAlwaysOnTop());
    EXPECT_TRUE(window().isVisible());

    // The setting goes to false first so that removing it has a visible effect. Coming from true,
    // the last check would pass even if the removal were ignored.
    defaults.setValue(u"editorWindowAlwaysOnTop"_s, false);
    defaults.removeValue(u"editorWindowAlwaysOnTop"_s);
    EXPECT_TRUE(window().isAlwaysOnTop()) << "no value of the user's is the declared default: on top";
}

TEST_F(EditorWindowTest, TheFrameIsRememberedForTheNextWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    owner->show();
    // The position is relative to the screen's available area, so the frame lies clear of panels
    // whatever the desktop's layout.
    const QRect left(screen.topLeft() + QPoint(40, 50), QSize(700, 460));
    window().setGeometry(left);
    QCoreApplication::processEvents();

    // Serving again destroys the old window. The next one can know the frame only from what was
    // stored, and it must match exactly.
    serve(EditorColumnFactories::simple());
    owner->show();
    EXPECT_EQ(window().geometry(), left);

    // A frame left on a screen that is gone: the window opens where the system puts it.
    platform::UserDefaults::standard().setValue(u"editorWindowFrame"_s,
        UserDefaultsConversion::dictionaryRepresentation(QRectF(screen.right() + 5000, 0, 700, 460)));
    // The stored frame begins 5000 pixels beyond the right edge and touches no part of the primary
    // screen, so restoring it unchanged would fail the next check.
    serve(EditorColumnFactories::simple());
    EXPECT_TRUE(window().geometry().intersects(screen));
}

// Wherever it was left, or on its first opening, the whole window is on its screen: no
// bottom edge or scroll bar below the screen's edge.
TEST_F(EditorWindowTest, TheWindowOpensWhollyOnItsScreen)
{
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case
    {
        const char *name;
        std::optional<QRect> stored;
    };
    // The second frame starts 100 pixels above the bottom edge and is 485 high, so it ends 384
    // below it. The third is 600 wide from 200 before the right edge and ends 399 beyond it. The
    // last has twice the screen's width and height and cannot fit without being made smaller.
    const Case cases[] = {
        {"the first opening", std::nullopt},
        {"left reaching below the screen", QRect(room.left() + 30, room.bottom() - 100, 600, 485)},
        {"left reaching over the right edge", QRect(room.right() - 200, room.top() + 10, 600, 400)},
        {"larger than the screen", QRect(room.topLeft(), room.size() * 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored settings outlive a window, so the first opening has to be produced by removing
        // the key, not merely by leaving it unset.
        if (c.stored)
            platform::UserDefaults::standard().setValue(
                u"editorWindowFrame"_s, UserDefaultsConversion::dictionaryRepresentation(QRectF(*c.stored)));
        else
            platform::UserDefaults::standard().removeValue(u"editorWindowFrame"_s);
        serve(EditorColumnFactories::simple());
        owner->show();
        // The frame geometry includes the title bar and borders, which the window system may
        // report only after show(), hence the wait. The text after it prints the last frame seen.
        EXPECT_TRUE(waitUntil([&] { return window().isVisible() && room.contains(window().frameGeometry()); }))
            << window().frameGeometry().x() << "," << window().frameGeometry().y() << " "
            << window().frameGeometry().width() << "x" << window().frameGeometry().height();
        // QRect::center() rounds to whole pixels, so a difference of one is allowed in each
        // direction.
        if (!c.stored) {
            // In the middle of the screen, not wherever the window system would put it.
            EXPECT_LE(std::abs(window().geometry().center().x() - room.center().x()), 1);
            EXPECT_LE(std::abs(window().geometry().center().y() - room.center().y()), 1);
        }
    }
}

// Keys that work anywhere in the window reach the column that does the work, and so does the
// window's action of the same command.
TEST_F(EditorWindowTest, WindowKeysReachTheirColumns)
{
    serve(recordingColumns(log));
    owner->show();
    // Keys reach the window the user works in.
    window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        // An empty name marks a key that must do nothing. Its expected log is empty too, and the
        // part about the action is skipped.
        QString action;
        QStringList expected;
    };
    // Ctrl+V asks for proposal 0 and Ctrl+Alt+V for proposal 1, with or without Shift. The last
    // three rows are near misses that must not trigger a command.
    const std::vector<Case> cases {
        {Qt::Key_N, Qt::ControlModifier, u"addWorkspace"_s, {u"column:addWorkspace"_s}},
        {Qt::Key_N, Qt::ControlModifier | Qt::AltModifier, u"addWorkspaceMenu"_s, {u"column:addMenu"_s}},
        {Qt::Key_V, Qt::ControlModifier, u"pasteResource"_s, {u"column:paste 0"_s}},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, u"pasteSecondResource"_s, {u"column:paste 1"_s}},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, u"pasteSecondResource"_s,
            {u"column:paste 1"_s}},
        {Qt::Key_N, Qt::NoModifier, {}, {}},
        {Qt::Key_V, Qt::ShiftModifier, {}, {}},
        {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        log.entries.clear();
        QTest::keyClick(&window(), Qt::Key(c.key), c.modifiers);
        // Comparing the whole log also catches a key that is handled twice or by two columns.
        EXPECT_EQ(log.entries, c.expected);
        if (c.action.isEmpty())
            continue;
        QAction *action = window().actions()->action(c.action);
        ASSERT_TRUE(action);
        // One action can carry several shortcuts, as pasteSecondResource does here, so the test
        // asks whether this key is among them.
        EXPECT_TRUE(action->shortcuts().contains(QKeySequence(c.key | c.modifiers)));
        log.entries.clear();
        action->trigger();
        EXPECT_EQ(log.entries, c.expected);
    }
}

TEST_F(EditorWindowTest, TheServiceReachesTheColumns)
{
    serve(recordingColumns(log));
    // The table view is null because no window exists yet, and the request on the next line is
    // what makes one.
    EXPECT_EQ(owner->resourceTableView(), nullptr);
    owner->showWorkspacesListMode();
    EXPECT_EQ(log.entries, QStringList {u"column:workspacesMode"_s});
    EXPECT_EQ(owner->workspaceTableView(), &workspaceList());
    EXPECT_EQ(owner->resourceTableView(), &resourceList());
    log.entries.clear();
    owner->reloadElementEditor();
    EXPECT_EQ(log.entries, QStringList {u"column:reload"_s});

    // The refusal is tried before anything is selected, and the calls after it show that listed
    // workspaces and their elements are accepted.
    EXPECT_FALSE(owner->selectWorkspace(store->workspace(u"w-2"_s))) << "the list does not show archived ones";
    EXPECT_TRUE(owner->selectWorkspace(store->workspace(u"w-1"_s)));
    EXPECT_TRUE(owner->selectElement(store->element(u"a-1"_s)));
    EXPECT_EQ(selectedName(resourceList()), u"One"_s);
    // The element a-3 exists in the store, but its workspace has no row in the list, so it cannot
    // be revealed and a-1 stays selected.
    EXPECT_FALSE(owner->selectElement(store->element(u"a-3"_s))) << "of an archived workspace";
    EXPECT_EQ(selection().element(), store->element(u"a-1"_s)) << "a refused reveal changes nothing";
}

} // namespace
