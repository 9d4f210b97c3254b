/*
 * Tests a browser of a store's active workspaces through its controller, which holds the model,
 * selection, sorting, form and row style, and through its view, which shows that model as a list
 * or a grid. The fixture first clears the settings involved, then fills the store, and only then
 * builds the controller; the view is made when a test asks for it. Tests change settings or
 * workspaces, or send key, mouse and menu events, and then compare the rows shown and the calls
 * written to a log. The settings and the store are reached through shared references, so each test
 * has to bring them to a known state before a controller reads them. The view works on the
 * controller and is taken down before it.
 */
#include "app/browser/workspaces/BrowserStyle.h"
#include "app/browser/workspaces/WorkspaceBrowserController.h"
#include "app/browser/workspaces/WorkspaceBrowserView.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QItemSelectionModel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Takes the place of the browser's owner and turns each request into one line of text, so a test
// can check what was asked, for whom and in which order with a single list comparison.
class RecordingActions : public WorkspaceBrowserActions
{
public:
    void openWorkspace(const WorkspacePointer &workspace, int row) override
    {
        // Only opening logs the row, as in "open Spaced 1"; starting and editing log the name
        // alone.
        log.append(QStringLiteral("open %1 %2").arg(workspace->name()).arg(row));
    }
    void startWorkspace(const WorkspacePointer &workspace) override { log.append(u"start "_s + workspace->name()); }
    void editWorkspace(const WorkspacePointer &workspace) override
    {
        // Editing is the one request that has to cope with a null workspace here: the controller
        // passes one on when no row is selected, and the log then reads "edit nothing".
        log.append(u"edit "_s + (workspace ? workspace->name() : u"nothing"_s));
    }
    std::optional<int> initialSelectionRow() override { return initialRow; }

    QStringList log;
    // Empty means the owner has no wish, and showing the view then selects row 0. It has to be set
    // before the view is shown to have an effect.
    std::optional<int> initialRow;
};

// Noon UTC on the nth of January 2026, so the order of two days does not depend on the machine's
// clock or time zone. n must be from 1 to 31, or the date is invalid.
QDateTime day(int n)
{
    return QDateTime(QDate(2026, 1, n), QTime(12, 0), QTimeZone::utc());
}

// The fixture store (active: "Writing", "Spaced"; one archived workspace, one template) with
// three more active workspaces whose names, runs and last openings sort differently.
class WorkspaceBrowserTest : public ::testing::Test
{
protected:
    // The order matters: the controller takes its sorting, form and style from the settings when
    // it is made, so these are cleared before it is built.
    void SetUp() override
    {
        // A value left by an earlier test would otherwise decide the order, form or style this one
        // starts with. Removing the keys, rather than writing values, also lets the tests see the
        // behaviour with nothing stored.
        settings().removeValue(rawValue(QuillaryDefaultsKey::sorting));
        settings().removeValue(rawValue(QuillaryDefaultsKey::browserStyle));
        settings().removeValue(rawValue(QuillaryDefaultsKey::showCompactBrowser));
        settings().removeValue(rawValue(QuillaryDefaultsKey::openWorkspaceWithClick));
        settings().removeValue(rawValue(QuillaryDefaultsKey::browserViewStyle));
        store = &fixtureStore();
        store->load();
        // Names, runs and openings are chosen to disagree: alpha and charlie tie at 5 runs, Beta
        // has the fewest of the three but the latest opening, and charlie was never opened. Each
        // sorting therefore gives a different list.
        add(QStringLiteral("alpha"), 5, day(2));
        add(QStringLiteral("Beta"), 1, day(3));
        add(QStringLiteral("charlie"), 5, std::nullopt);
        controller = std::make_unique<WorkspaceBrowserController>(*store, settings());
        // Checks the model's consistency whenever it signals a change, and ends the run on a
        // violation. Every test that sorts, renames or adds workspaces thus also tests the row
        // signals without further code.
        tester = std::make_unique<QAbstractItemModelTester>(
            controller->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        controller->setActions(&actions);
    }
    void TearDown() override
    {
        // Reverse order of construction: the view was built on the controller and the tester
        // watches its model, so both go before the controller does.
        view.reset();
        tester.reset();
        controller.reset();
    }

    // Gives the same object to every test and to the controllers built here, which is why a value
    // set in a test reaches a living browser at once.
    static platform::UserDefaults &settings() { return platform::UserDefaults::standard(); }
    static void set(QuillaryDefaultsKey key, const QVariant &value) { settings().setValue(rawValue(key), value); }

    // The identifier is the name in lower case, so "Beta" is later found in the store as "beta".
    // Two names that differ only in case would share an identifier.
    void add(const QString &name, qint64 runs, const std::optional<QDateTime> &lastOpen)
    {
        auto workspace = std::make_shared<Workspace>(
            name.toLower(), name, QList<WorkspaceElementPointer>(), false, false, std::nullopt, std::nullopt, runs, QString());
        // A new workspace counts as opened now; these keep what the case gives.
        workspace->setLastOpen(lastOpen ? std::optional(AbsoluteTime::fromDateTime(*lastOpen)) : std::nullopt);
        store->add(workspace);
    }
    // Reads the display text of each row through the model, in row order, so it checks what a view
    // would be given and not the store's own list.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < controller->model()->rowCount(); ++row)
            names.append(controller->model()->index(row, 0).data().toString());
        return names;
    }
    // Gives -1 for a name that is not shown, which selectRow takes as no selection.
    int rowOf(const QString &name) const { return int(shownNames().indexOf(name)); }

    // The view shown and laid out, wide enough for three tiles a line in the grid.
    WorkspaceBrowserView &showView()
    {
        view = std::make_unique<WorkspaceBrowserView>(*controller);
        // Three tiles of 100 take 300 of the 340 pixels and a fourth would need 400, so the grid
        // breaks its lines after three. Another width would change the rows the arrow key test
        // expects.
        view->resize(340, 400);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        // A list view may put off its layout until later, and rectangles asked for before then
        // would be of no use. Both views are laid out here, the hidden one too, because tests
        // switch forms and measure straight away.
        view->listView()->doItemsLayout();
        view->gridView()->doItemsLayout();
        return *view;
    }

    // Not owned: it points to the store that fixtureStore() hands out.
    WorkspaceStore *store = nullptr;
    // Declared before the controller, which is given its address, so it is destroyed after it.
    RecordingActions actions;
    std::unique_ptr<WorkspaceBrowserController> controller;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<WorkspaceBrowserView> view;
};

} // namespace

// The stored "sorting" value and the rows it gives, set before and changed while shown.
struct SortCase
{
    // A variant and not an integer, so that a value of the wrong type, such as a string, can be
    // stored as well.
    QVariant stored;
    QStringList names;
};

class WorkspaceBrowserSortTest : public WorkspaceBrowserTest, public ::testing::WithParamInterface<SortCase>
{ };

TEST_P(WorkspaceBrowserSortTest, ShowsTheActiveWorkspacesInTheStoredOrder)
{
    // The two fixture workspaces come first, then those added in SetUp in the order of adding. The
    // archived one and the template are not among the rows.
    const QStringList storeOrder {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s, u"charlie"_s};
    EXPECT_EQ(shownNames(), storeOrder);
    // Beta is at row 3 here and goes to row 1 when sorted by name or row 0 by last opening, so a
    // selection kept by row number would end on another workspace.
    controller->selectRow(rowOf(QStringLiteral("Beta")));

    set(QuillaryDefaultsKey::sorting, GetParam().stored);
    EXPECT_EQ(shownNames(), GetParam().names);
    // The selection follows its workspace to its new row.
    ASSERT_TRUE(controller->selectedWorkspace());
    EXPECT_EQ(controller->selectedWorkspace()->name(), u"Beta"_s);

    // Made afresh with the setting already stored, the order is the same.
    tester.reset();
    // The tester is dropped first because it watched the model of the controller being replaced.
    // The new controller gets neither a tester nor an owner.
    controller = std::make_unique<WorkspaceBrowserController>(*store, settings());
    EXPECT_EQ(shownNames(), GetParam().names);

    // Back to no sorting: the store's order again.
    settings().removeValue(rawValue(QuillaryDefaultsKey::sorting));
    // Removing the key has to reach the controller just as setting it does; this one had read the
    // stored value when it was made.
    EXPECT_EQ(shownNames(), storeOrder);
}

// By name, a comparison that minded case would give Beta, Spaced, Writing, alpha, charlie. By
// runs, alpha and charlie tie at 5 and alpha was added first. By opening, Beta (3 January) comes
// before alpha (2 January). The last two cases, an unknown number and a string, leave the rows
// unsorted.
INSTANTIATE_TEST_SUITE_P(Orders, WorkspaceBrowserSortTest,
    ::testing::Values(
        SortCase {0, {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s, u"charlie"_s}},
        // Case-insensitive.
        SortCase {1, {u"alpha"_s, u"Beta"_s, u"charlie"_s, u"Spaced"_s, u"Writing"_s}},
        // Most run first; equal runs keep the store's order.
        SortCase {2, {u"alpha"_s, u"charlie"_s, u"Beta"_s, u"Writing"_s, u"Spaced"_s}},
        // Most recently opened first; never opened last, in store order.
        SortCase {3, {u"Beta"_s, u"alpha"_s, u"Writing"_s, u"Spaced"_s, u"charlie"_s}},
        // Unknown values are the store's order.
        SortCase {7, {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s, u"charlie"_s}},
        SortCase {u"name"_s, {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s, u"charlie"_s}}));

// The changes are made on the workspaces and the store, with no call to the controller in between,
// so the model has to notice each one and keep the rows sorted by itself.
TEST_F(WorkspaceBrowserTest, FollowsTheStoreWhileSorted)
{
    set(QuillaryDefaultsKey::sorting, 1);
    // The first row becomes the last: a rename has to move the row and not just repaint it.
    store->workspace(u"alpha"_s)->setName(u"zulu"_s);
    EXPECT_EQ(shownNames(), (QStringList {u"Beta"_s, u"charlie"_s, u"Spaced"_s, u"Writing"_s, u"zulu"_s}));
    // Either flag alone takes a workspace out of the rows, so one is set on each of two
    // workspaces.
    store->workspace(u"beta"_s)->setIsArchived(true);
    store->workspace(u"charlie"_s)->setIsTemplate(true);
    EXPECT_EQ(shownNames(), (QStringList {u"Spaced"_s, u"Writing"_s, u"zulu"_s}));
    // Added at the end of the store but shown at row 0, so a new row has to be inserted at its
    // sorted place.
    add(u"Middle"_s, 0, std::nullopt);
    EXPECT_EQ(shownNames(), (QStringList {u"Middle"_s, u"Spaced"_s, u"Writing"_s, u"zulu"_s}));
}

// The stored "browserStyle" value and the style it gives.
struct StyleCase
{
    // Empty means that nothing is stored, which is different from storing a value that names no
    // style.
    std::optional<QVariant> stored;
    QString identifier;
    int rowHeight;
};

class BrowserStyleTest : public WorkspaceBrowserTest, public ::testing::WithParamInterface<StyleCase>
{ };

TEST_P(BrowserStyleTest, ListRowsTakeTheHeightOfTheStoredStyle)
{
    WorkspaceBrowserView &shown = showView();
    // Row 1 is measured instead of row 0 because its top edge also tells the height of the row
    // above it.
    const int defaultHeight = shown.listView()->visualRect(controller->model()->index(1, 0)).height();
    EXPECT_EQ(defaultHeight, 25);

    // The search pages' own switch is another setting: it never changes the rows.
    set(QuillaryDefaultsKey::showCompactBrowser, false);
    // Checked before the case's own value is stored, so a style change caused by the other switch
    // would show here.
    EXPECT_EQ(controller->style(), BrowserStyle::compact());
    if (GetParam().stored)
        set(QuillaryDefaultsKey::browserStyle, *GetParam().stored);
    EXPECT_EQ(controller->style().identifier, GetParam().identifier);
    EXPECT_EQ(controller->style(), *BrowserStyle::fromIdentifier(GetParam().identifier));
    // The view is already shown, so the new height has to reach rows that were laid out before. In
    // the standard style row 1 has to move from 25 to 32 as well as grow to 32.
    const QRect second = shown.listView()->visualRect(controller->model()->index(1, 0));
    EXPECT_EQ(second.height(), GetParam().rowHeight);
    EXPECT_EQ(second.top(), GetParam().rowHeight);
}

// Identifiers are matched exactly: "Standard" with a capital, the unknown "large" and a boolean
// all fall back to compact, the same as no value.
INSTANTIATE_TEST_SUITE_P(Styles, BrowserStyleTest,
    ::testing::Values(StyleCase {std::nullopt, u"compact"_s, 25}, StyleCase {QVariant(u"standard"_s), u"standard"_s, 32},
        StyleCase {QVariant(u"compact"_s), u"compact"_s, 25}, StyleCase {QVariant(u"Standard"_s), u"compact"_s, 25},
        StyleCase {QVariant(u"large"_s), u"compact"_s, 25}, StyleCase {QVariant(false), u"compact"_s, 25}));

// Settings files stored before: the row style comes from "browserStyle" alone, and the search
// pages' minimalistic switch "showCompactBrowser" stays what it was, whichever of the two the
// file holds.
TEST_F(WorkspaceBrowserTest, AStoredSettingsFileKeepsTheRowStyleAndTheCompactSwitchApart)
{
    struct Case
    {
        const char *name;
        // The inside of the file's "values" object: each key maps to an object that names the type
        // of its value.
        const char *values;
        const char *style;
        // Empty when the file does not hold the key. That is kept apart from false, because the
        // two read the same but differ in whether a user value exists.
        std::optional<bool> compactSwitch;
    };
    const Case cases[] = {
        {"both", R"("browserStyle":{"string":"standard"},"showCompactBrowser":{"bool":true})", "standard", true},
        {"the switch only, off", R"("showCompactBrowser":{"bool":false})", "compact", false},
        {"the switch only, on", R"("showCompactBrowser":{"bool":true})", "compact", true},
        {"the style only", R"("browserStyle":{"string":"standard"})", "standard", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testing_support::temporaryRoot() + u"/stored-settings.json"_s;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Completes the document around the case's values, for example
        // {"format":1,"values":{"showCompactBrowser":{"bool":false}}}. The two closing braces end
        // "values" and the document.
        file.write(QByteArray(R"({"format":1,"values":{)") + c.values + "}}");
        // Closing writes out what is still buffered, so the settings object made next reads the
        // whole file.
        file.close();
        {
            // A settings object of its own over the file, apart from the shared one of the
            // fixture. The inner block ends the browser first, then these settings, and only then
            // is the file removed.
            platform::UserDefaults stored(path);
            // Registered defaults answer for keys the file lacks without counting as user values,
            // which is what the two checks on the switch tell apart.
            QuillaryDefaults::registerDefaults(stored);
            WorkspaceBrowserController browser(*store, stored);
            EXPECT_EQ(browser.style().identifier, QString::fromLatin1(c.style));
            const QVariant compactSwitch = stored.value(rawValue(QuillaryDefaultsKey::showCompactBrowser));
            // For "the style only" the value reads as false from the defaults, while hasUserValue
            // has to stay false.
            EXPECT_EQ(compactSwitch, QVariant(c.compactSwitch.value_or(false)));
            EXPECT_EQ(stored.hasUserValue(rawValue(QuillaryDefaultsKey::showCompactBrowser)), c.compactSwitch.has_value());
            // Reading makes no value of the other key.
            EXPECT_EQ(stored.hasUserValue(rawValue(QuillaryDefaultsKey::browserStyle)),
                QByteArray(c.values).contains("browserStyle"));
        }
        QFile::remove(path);
    }
}

// The lookup itself reports an unknown identifier by giving nothing; falling back to compact is
// left to the controller, as the style cases above show.
TEST(BrowserStyle, IdentifiersGiveTheirStyleAndNothingElse)
{
    EXPECT_EQ(BrowserStyle::fromIdentifier(u"standard"_s)->rowHeight, 32);
    EXPECT_EQ(BrowserStyle::fromIdentifier(u"standard"_s)->workspaceCellIdentifier, u"StandardBrowserWorkspaceCellView"_s);
    EXPECT_EQ(BrowserStyle::fromIdentifier(u"compact"_s)->rowHeight, 25);
    EXPECT_EQ(BrowserStyle::fromIdentifier(u"compact"_s)->workspaceCellIdentifier, u"CompactBrowserWorkspaceCellView"_s);
    EXPECT_FALSE(BrowserStyle::fromIdentifier(u"Standard"_s));
    EXPECT_FALSE(BrowserStyle::fromIdentifier(QString()));
}

TEST_F(WorkspaceBrowserTest, SwitchingFormsKeepsTheSelectedWorkspace)
{
    WorkspaceBrowserView &shown = showView();
    EXPECT_EQ(shown.currentView(), shown.listView());
    // The selection is made in the view and later read from the controller and the other view, so
    // it has to travel through the controller. The way back below uses another row to test the
    // opposite direction.
    shown.listView()->setCurrentIndex(controller->model()->index(2, 0));
    controller->setForm(WorkspaceBrowserController::Form::grid);
    EXPECT_EQ(shown.currentView(), shown.gridView());
    EXPECT_TRUE(shown.gridView()->isVisible());
    EXPECT_FALSE(shown.listView()->isVisible());
    EXPECT_EQ(shown.gridView()->currentIndex().row(), 2);
    EXPECT_EQ(controller->selectedWorkspace()->name(), u"alpha"_s);

    shown.gridView()->setCurrentIndex(controller->model()->index(4, 0));
    controller->setForm(WorkspaceBrowserController::Form::list);
    EXPECT_EQ(shown.listView()->currentIndex().row(), 4);
    // Exactly one index: row 2, selected in the list before the switch, must not stay selected
    // beside row 4.
    EXPECT_EQ(shown.listView()->selectionModel()->selectedIndexes(), QModelIndexList {controller->model()->index(4, 0)});
    EXPECT_EQ(controller->selectedWorkspace()->name(), u"charlie"_s);
}

// The five workspaces fill rows 0 to 2 on the first line and 3 to 4 on the second. From 0, Right
// gives 1, Down adds a line of three and gives 4, Left gives 3 and Up takes three away and gives
// 0.
TEST_F(WorkspaceBrowserTest, ArrowKeysMoveThroughTheGridByTileAndByLine)
{
    WorkspaceBrowserView &shown = showView();
    controller->setForm(WorkspaceBrowserController::Form::grid);
    QListView *grid = shown.gridView();
    // Tiles of 100 x 80, three a line at this width.
    const QRect first = grid->visualRect(controller->model()->index(0, 0));
    EXPECT_EQ(first.size(), QSize(100, 80));
    EXPECT_EQ(grid->visualRect(controller->model()->index(2, 0)).top(), first.top());
    EXPECT_EQ(grid->visualRect(controller->model()->index(3, 0)).top(), first.top() + 80);

    controller->selectRow(0);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(controller->selectedRow(), 1);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(controller->selectedRow(), 4);
    QTest::keyClick(grid, Qt::Key_Left);
    EXPECT_EQ(controller->selectedRow(), 3);
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(controller->selectedRow(), 0);
    // Arrow keys without modifiers only move the selection and ask nothing of the owner.
    EXPECT_TRUE(actions.log.isEmpty());
}

// A key with modifiers and what it does to the selected workspace ("" for nothing, the key
// then moving the selection as the view does).
struct KeyCase
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString action;
};

class WorkspaceBrowserKeyTest : public WorkspaceBrowserTest, public ::testing::WithParamInterface<KeyCase>
{ };

TEST_P(WorkspaceBrowserKeyTest, KeysOpenStartOrEditInBothForms)
{
    // Whatever "openWorkspaceWithClick" says, keys act as they do.
    set(QuillaryDefaultsKey::openWorkspaceWithClick, true);
    WorkspaceBrowserView &shown = showView();
    for (const auto form : {WorkspaceBrowserController::Form::list, WorkspaceBrowserController::Form::grid}) {
        SCOPED_TRACE(int(form));
        // Cleared for each form, since the comparison below expects the single entry of this key
        // press.
        actions.log.clear();
        controller->setForm(form);
        // Row 1 is Spaced in the store's order, the name and row the cases spell out. Selecting it
        // again for the grid undoes a move made by the key in the list.
        controller->selectRow(1);
        QTest::keyClick(shown.currentView(), GetParam().key, GetParam().modifiers);
        if (GetParam().action.isEmpty()) {
            EXPECT_TRUE(actions.log.isEmpty());
        } else {
            EXPECT_EQ(actions.log, QStringList {GetParam().action});
            // A key that acts is used up: Ctrl+Down opens row 1 and must not also move on to the
            // next row.
            EXPECT_EQ(controller->selectedRow(), 1);
        }
    }
}

// Down with modifiers acts as Return does, except that plain Down is left to the view. Alt with
// Ctrl starts, so the pair has to be tested before Alt alone, which edits. The keypad's Enter
// carries a modifier of its own that must not stop it from opening.
INSTANTIATE_TEST_SUITE_P(Keys, WorkspaceBrowserKeyTest,
    ::testing::Values(KeyCase {Qt::Key_Return, Qt::NoModifier, u"open Spaced 1"_s},
        KeyCase {Qt::Key_Return, Qt::ControlModifier, u"open Spaced 1"_s},
        KeyCase {Qt::Key_Return, Qt::AltModifier, u"edit Spaced"_s},
        KeyCase {Qt::Key_Return, Qt::AltModifier | Qt::ControlModifier, u"start Spaced"_s},
        KeyCase {Qt::Key_Enter, Qt::KeypadModifier, u"open Spaced 1"_s},
        KeyCase {Qt::Key_Down, Qt::ControlModifier, u"open Spaced 1"_s},
        KeyCase {Qt::Key_Down, Qt::AltModifier, u"edit Spaced"_s},
        KeyCase {Qt::Key_Down, Qt::AltModifier | Qt::ControlModifier, u"start Spaced"_s},
        KeyCase {Qt::Key_Down, Qt::NoModifier, QString()}, KeyCase {Qt::Key_Up, Qt::AltModifier, QString()},
        KeyCase {Qt::Key_Space, Qt::NoModifier, QString()}));

// Completes the key cases, which check only that plain Down asks for no action, not that the
// selection moves.
TEST_F(WorkspaceBrowserTest, PlainDownInTheListMovesTheSelection)
{
    WorkspaceBrowserView &shown = showView();
    controller->selectRow(1);
    QTest::keyClick(shown.listView(), Qt::Key_Down);
    EXPECT_EQ(controller->selectedRow(), 2);
    EXPECT_TRUE(actions.log.isEmpty());
}

TEST_F(WorkspaceBrowserTest, KeysWithoutASelectionDoNothing)
{
    WorkspaceBrowserView &shown = showView();
    // Has to come after showing, because showing selects a row by itself.
    controller->selectRow(-1);
    QTest::keyClick(shown.listView(), Qt::Key_Return);
    EXPECT_TRUE(actions.log.isEmpty());
}

// A click with modifiers under "openWorkspaceWithClick" and what it does to the clicked row.
struct ClickCase
{
    bool openWithClick;
    Qt::KeyboardModifiers modifiers;
    QString action;
};

class WorkspaceBrowserClickTest : public WorkspaceBrowserTest, public ::testing::WithParamInterface<ClickCase>
{ };

TEST_P(WorkspaceBrowserClickTest, ClicksOpenStartOrEditInBothForms)
{
    set(QuillaryDefaultsKey::openWorkspaceWithClick, GetParam().openWithClick);
    WorkspaceBrowserView &shown = showView();
    for (const auto form : {WorkspaceBrowserController::Form::list, WorkspaceBrowserController::Form::grid}) {
        SCOPED_TRACE(int(form));
        actions.log.clear();
        controller->setForm(form);
        // Asked for after the form is set, so it is the view now visible.
        QListView *target = shown.currentView();
        const QPoint centre = target->visualRect(controller->model()->index(3, 0)).center();
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the view around it. Row 3 is Beta.
        QTest::mouseClick(target->viewport(), Qt::LeftButton, GetParam().modifiers, centre);
        // One entry for one click: a view that acted on both the press and the release would log
        // two.
        EXPECT_EQ(actions.log, QStringList {GetParam().action});
    }
}

// With the setting off, a click opens, Alt edits and Alt with Ctrl starts. With it on, the click
// starts, and Alt makes no difference.
INSTANTIATE_TEST_SUITE_P(Clicks, WorkspaceBrowserClickTest,
    ::testing::Values(ClickCase {false, Qt::NoModifier, u"open Beta 3"_s},
        ClickCase {false, Qt::AltModifier, u"edit Beta"_s},
        ClickCase {false, Qt::AltModifier | Qt::ControlModifier, u"start Beta"_s},
        ClickCase {true, Qt::NoModifier, u"start Beta"_s}, ClickCase {true, Qt::AltModifier, u"start Beta"_s}));

TEST_F(WorkspaceBrowserTest, WithoutAnOwnerNothingIsOpened)
{
    // Taken away before the view is shown, so both choosing the first row and the key press have
    // to manage without an owner.
    controller->setActions(nullptr);
    WorkspaceBrowserView &shown = showView();
    controller->selectRow(0);
    QTest::keyClick(shown.listView(), Qt::Key_Return);
    EXPECT_TRUE(actions.log.isEmpty());
}

TEST_F(WorkspaceBrowserTest, SortActionsSortForThisBrowserOnly)
{
    controller->sortByName();
    EXPECT_EQ(shownNames(), (QStringList {u"alpha"_s, u"Beta"_s, u"charlie"_s, u"Spaced"_s, u"Writing"_s}));
    controller->sortByUsage();
    EXPECT_EQ(shownNames(), (QStringList {u"alpha"_s, u"charlie"_s, u"Beta"_s, u"Writing"_s, u"Spaced"_s}));
    // Sorting by an action must leave the setting without a value, or other browsers and later
    // ones would take the order over.
    EXPECT_FALSE(settings().value(rawValue(QuillaryDefaultsKey::sorting)).isValid());
    controller->clearSorting();
    EXPECT_EQ(shownNames(), (QStringList {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s, u"charlie"_s}));
    // A new browser starts from the setting, not from the last action.
    controller->sortByName();
    // The old controller is still sorted by name when it is replaced, so the store's order below
    // shows that the sorting belonged to that controller alone.
    tester.reset();
    controller = std::make_unique<WorkspaceBrowserController>(*store, settings());
    EXPECT_EQ(shownNames(), (QStringList {u"Writing"_s, u"Spaced"_s, u"alpha"_s, u"Beta"_s, u"charlie"_s}));
}

// The stored "browserViewStyle" and the form it shows.
struct FormCase
{
    QVariant stored;
    WorkspaceBrowserController::Form form;
};

class WorkspaceBrowserFormTest : public WorkspaceBrowserTest, public ::testing::WithParamInterface<FormCase>
{ };

TEST_P(WorkspaceBrowserFormTest, TheStoredFormIsShownAndFollowedWhileShown)
{
    WorkspaceBrowserView &shown = showView();
    EXPECT_EQ(shown.currentView(), shown.listView());
    set(QuillaryDefaultsKey::browserViewStyle, GetParam().stored);
    EXPECT_EQ(controller->form(), GetParam().form);
    const bool grid = GetParam().form == WorkspaceBrowserController::Form::grid;
    // The view has been visible since before the value was stored, so it has to switch along with
    // the controller.
    EXPECT_EQ(shown.currentView(), grid ? shown.gridView() : shown.listView());

    // A new browser opens in the stored form.
    view.reset();
    // The view and the tester both depend on the controller that the next line replaces, so they
    // are gone by then.
    tester.reset();
    controller = std::make_unique<WorkspaceBrowserController>(*store, settings());
    EXPECT_EQ(controller->form(), GetParam().form);
}

// Only the number 1 gives the grid. Another number or a string gives the list, even the string
// "grid".
INSTANTIATE_TEST_SUITE_P(Forms, WorkspaceBrowserFormTest,
    ::testing::Values(FormCase {1, WorkspaceBrowserController::Form::grid},
        FormCase {0, WorkspaceBrowserController::Form::list}, FormCase {2, WorkspaceBrowserController::Form::list},
        FormCase {u"grid"_s, WorkspaceBrowserController::Form::list}));

TEST_F(WorkspaceBrowserTest, SwitchingTheFormStoresIt)
{
    // No view is made here: the controller alone writes the form, as the same 1 and 0 that are
    // read back when a browser is made.
    controller->setForm(WorkspaceBrowserController::Form::grid);
    EXPECT_EQ(settings().value(rawValue(QuillaryDefaultsKey::browserViewStyle)).toInt(), 1);
    controller->setForm(WorkspaceBrowserController::Form::list);
    EXPECT_EQ(settings().value(rawValue(QuillaryDefaultsKey::browserViewStyle)).toInt(), 0);
}

TEST_F(WorkspaceBrowserTest, ShowingSelectsTheOwnersRowOrTheFirstAndReportsMoves)
{
    actions.initialRow = 3;
    // Connected before the view is shown, so it also catches the signal for the first selection.
    // For that reason the test looks at the last signal and does not count them.
    QSignalSpy moved(controller.get(), &WorkspaceBrowserController::selectedRowChanged);
    WorkspaceBrowserView &shown = showView();
    EXPECT_EQ(controller->selectedRow(), 3);
    EXPECT_EQ(shown.listView()->selectionModel()->selectedIndexes(), QModelIndexList {controller->model()->index(3, 0)});
    QTest::keyClick(shown.listView(), Qt::Key_Up);
    EXPECT_EQ(controller->selectedRow(), 2);
    // Stops the test here if nothing was reported, because taking the last entry of an empty list
    // is not allowed.
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved.last().at(0).toInt(), 2);

    view.reset();
    // The controller stays and still has row 2 selected, so ending on row 0 shows that each
    // showing selects afresh.
    actions.initialRow.reset();
    showView();
    EXPECT_EQ(controller->selectedRow(), 0);
}

TEST_F(WorkspaceBrowserTest, EditReportsTheSelectedWorkspaceOrNothing)
{
    // Works without a view. Row 2 is alpha, and -1 clears the selection, for which the owner is
    // still called, with a null workspace.
    controller->selectRow(2);
    controller->editSelected();
    controller->selectRow(-1);
    controller->editSelected();
    EXPECT_EQ(actions.log, (QStringList {u"edit alpha"_s, u"edit nothing"_s}));
}

// The keys pressed and released in order (a modifier key's own event) and the hint the rows
// show after them.
struct HintCase
{
    const char *name;
    QList<std::pair<Qt::Key, bool>> keys; // the key, pressed (else released)
    QString hint;
};

TEST_F(WorkspaceBrowserTest, HeldModifiersShowWhatAClickDoesOnEveryRow)
{
    const HintCase cases[] = {
        {"Alt", {{Qt::Key_Alt, true}}, u"Edit"_s},
        {"Alt, then Ctrl", {{Qt::Key_Alt, true}, {Qt::Key_Control, true}}, u"Start"_s},
        {"Ctrl, then Alt", {{Qt::Key_Control, true}, {Qt::Key_Alt, true}}, u"Start"_s},
        {"Ctrl+Alt, Ctrl released", {{Qt::Key_Control, true}, {Qt::Key_Alt, true}, {Qt::Key_Control, false}},
            u"Edit"_s},
        {"Alt released", {{Qt::Key_Alt, true}, {Qt::Key_Alt, false}}, QString()},
        {"Ctrl alone", {{Qt::Key_Control, true}}, QString()},
        {"Shift and Alt", {{Qt::Key_Shift, true}, {Qt::Key_Alt, true}}, u"Edit"_s},
    };
    WorkspaceBrowserView &shown = showView();
    QListView *list = shown.listView();
    list->setFocus();
    // The rows with no hint, against which each later picture is compared.
    const QImage plain = list->viewport()->grab().toImage();
    for (const HintCase &c : cases) {
        // The modifiers down before the next event, kept by hand. In "Alt, then Ctrl" the second
        // press carries only Alt, yet the hint has to be "Start"; when Ctrl is released from
        // Ctrl+Alt the event still carries both, yet the hint has to be "Edit". The view must
        // therefore count the event's own key.
        Qt::KeyboardModifiers held;
        for (const auto &[key, pressed] : c.keys) {
            // A key other than Alt and Control is taken for Shift, so a case with a further
            // modifier needs a branch here.
            const Qt::KeyboardModifier flag = key == Qt::Key_Alt ? Qt::AltModifier
                : key == Qt::Key_Control                        ? Qt::ControlModifier
                                                                : Qt::ShiftModifier;
            // As X11 reports it: the state before the event (QTest would add presses and
            // releases of the modifiers given).
            QKeyEvent event(pressed ? QEvent::KeyPress : QEvent::KeyRelease, key, held);
            QApplication::sendEvent(list, &event);
            held = pressed ? held | flag : held & ~flag;
        }
        EXPECT_EQ(shown.shownHint(), c.hint) << c.name;
        // The rows paint it.
        EXPECT_EQ(list->viewport()->grab().toImage() != plain, !c.hint.isEmpty()) << c.name;
        // Lets go of the case's keys so that the next case starts without a hint. A key already
        // released gets a second release, which must do no harm.
        for (const auto &[key, pressed] : c.keys) {
            Q_UNUSED(pressed);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(list, &release);
        }
        // Ends the test instead of going on, since a hint left over would spoil the cases that
        // follow.
        ASSERT_EQ(shown.shownHint(), QString()) << c.name;
    }
    EXPECT_TRUE(actions.log.isEmpty());

    // Losing the keyboard takes the hint away: the release is not seen then.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    QApplication::sendEvent(list, &alt);
    ASSERT_EQ(shown.shownHint(), u"Edit"_s);
    // Hides the list and moves the focus to the grid while Alt still counts as held, with no
    // release sent to either view.
    controller->setForm(WorkspaceBrowserController::Form::grid);
    shown.gridView()->setFocus();
    EXPECT_EQ(shown.shownHint(), QString());
    // So does leaving the application.
    list->setFocus();
    controller->setForm(WorkspaceBrowserController::Form::list);
    QApplication::sendEvent(list, &alt);
    ASSERT_EQ(shown.shownHint(), u"Edit"_s);
    // Sends the application's signal by hand, so the test does not need a second window or a
    // window manager to take the focus away.
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(shown.shownHint(), QString());
}

TEST_F(WorkspaceBrowserTest, TheRowMenuOpensOnARowAndActsOnIt)
{
    const struct
    {
        // The object name of the menu's action, by which it is looked up below, so the test does
        // not depend on the text shown.
        const char *item;
        QString action;
    } items[] = {
        {"openMenuItem", u"open Beta 3"_s},
        {"startMenuItem", u"start Beta"_s},
        {"editMenuItem", u"edit Beta"_s},
    };
    WorkspaceBrowserView &shown = showView();
    for (const auto form : {WorkspaceBrowserController::Form::list, WorkspaceBrowserController::Form::grid}) {
        controller->setForm(form);
        QListView *view = shown.currentView();
        // Row 0 is selected while the menu is opened on row 3, so an action that used the
        // selection would log another workspace.
        controller->selectRow(0);
        for (const auto &item : items) {
            SCOPED_TRACE(int(form));
            actions.log.clear();
            const QPoint centre = view->visualRect(controller->model()->index(3, 0)).center();
            // Carries the point twice: in the viewport's coordinates to find the row, and in
            // screen coordinates as the event requires.
            QContextMenuEvent click(QContextMenuEvent::Mouse, centre, view->viewport()->mapToGlobal(centre));
            QApplication::sendEvent(view->viewport(), &click);
            ASSERT_TRUE(testing_support::waitUntil([&] { return shown.rowMenu()->isVisible(); })) << item.item;
            // Hidden before the action is triggered, so the menu's row has to outlast the menu's
            // closing. It also leaves the menu closed for the next item.
            shown.rowMenu()->hide();
            auto *action = shown.rowMenu()->findChild<QAction *>(QString::fromLatin1(item.item));
            ASSERT_TRUE(action) << item.item;
            action->trigger();
            // The clicked row, not the selected one.
            EXPECT_EQ(actions.log, QStringList {item.action}) << item.item;
        }

        // Below the last row: no menu.
        const QRect last = view->visualRect(controller->model()->index(controller->model()->rowCount() - 1, 0));
        // In the compact list the five rows end at 124, so this is y = 214, still inside the
        // window. In the grid, 90 is more than the height of a tile, so the point is clear of the
        // last line.
        const QPoint below(10, last.bottom() + 90);
        QContextMenuEvent empty(QContextMenuEvent::Mouse, below, view->viewport()->mapToGlobal(below));
        QApplication::sendEvent(view->viewport(), &empty);
        EXPECT_FALSE(shown.rowMenu()->isVisible());
        // -1 stands for no row. The row of the earlier menu must not remain after a click on empty
        // space.
        EXPECT_EQ(shown.menuRow(), -1);
    }
    // The bounds, asked directly: rows run from 0 to one less than the row count, so -1 and the
    // count itself are refused and 0 is accepted.
    EXPECT_FALSE(shown.prepareRowMenu(-1));
    EXPECT_FALSE(shown.prepareRowMenu(controller->model()->rowCount()));
    EXPECT_TRUE(shown.prepareRowMenu(0));
}
