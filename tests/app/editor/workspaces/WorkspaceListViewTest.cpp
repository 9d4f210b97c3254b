/*
 * Drives the list view in a shown, active window with simulated clicks and keys, then looks for
 * the outcome in the controller and its model, in the widgets and in what was saved. The base
 * fixture supplies the store and the controller; the view is built on that controller afterwards
 * and destroyed before the fixture is torn down. Rows are addressed by their position in the
 * current mode's model, workspaces by identifiers such as w-1 and w-4, so a test must know which
 * workspace stands at which row after a change. One test leaves the controller out and checks the
 * table's signals alone, on a plain string model.
 */
#include "WorkspaceListFixture.h"

#include "app/editor/workspaces/PopoverAlert.h"
#include "app/editor/workspaces/WorkspaceListTableView.h"
#include "app/editor/workspaces/WorkspaceListView.h"
#include "app/models/WorkspaceListModel.h"
#include "framework/controls/ActionCollection.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"
#include "framework/controls/PopoverPane.h"
#include "framework/foundation/PopoverMenuController.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The list in a window of its own, beside a text field of "another column".
class WorkspaceListViewTest : public WorkspaceListFixture
{
protected:
    // The base set-up has to come first, because makeView dereferences the controller. A failed
    // ASSERT in makeView leaves that function only, but gtest then skips the test body, as the
    // failure was recorded during SetUp.
    void SetUp() override
    {
        WorkspaceListFixture::SetUp();
        makeView();
    }
    void TearDown() override
    {
        // Destroys the view while the controller it holds on to still exists. From here on view
        // and otherField point to deleted widgets.
        window.reset();
        WorkspaceListFixture::TearDown();
    }

    // May be called again within a test to get another window size or a view of a changed store.
    // The pointers view and otherField are set anew, so a copy taken before the call must not be
    // used after it.
    void makeView(QSize size = {260, 420})
    {
        // Without this reset the assignment below would build the new window before deleting the
        // old one, and two windows would exist for a moment.
        window.reset();
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        view = new WorkspaceListView(*controller, window.get());
        otherField = new QLineEdit(window.get());
        // The stretch of 1 gives the spare height to the list; the text field takes just the
        // height it needs.
        layout->addWidget(view, 1);
        layout->addWidget(otherField);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        // Keys reach the window the user works in.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Asks the view at each call, so the result stays right after makeView has replaced the view.
    WorkspaceListTableView *table() const { return view->tableView(); }
    // visualRect answers in viewport coordinates, which is why clickRow sends its click to the
    // viewport and not to the table itself.
    QPoint rowCenter(int row) const { return table()->visualRect(controller->model()->index(row, 0)).center(); }
    void clickRow(int row) { QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rowCenter(row)); }
    // Looks among the table's descendants by object name and gives null while no editor exists.
    // Fetch it again after each opening, since an earlier editor may be gone.
    QLineEdit *nameEditor() const { return table()->findChild<QLineEdit *>(u"workspaceNameTextField"_s); }
    // Searches the pane shown in the alert's popover. The result is null when there is no alert
    // yet or no button has that name.
    QPushButton *alertButton(const char *name) const
    {
        PopoverAlert *alert = view->popoverAlert();
        return alert ? alert->controller()->pane()->findChild<QPushButton *>(QString::fromUtf8(name))
                     : nullptr;
    }
    // Matches the object name, which does not depend on the text shown in the menu. Gives null
    // when no action has it.
    QAction *action(QMenu *menu, const QString &objectName) const
    {
        for (QAction *candidate : menu->actions()) {
            if (candidate->objectName() == objectName)
                return candidate;
        }
        return nullptr;
    }

    // The window owns the two widgets below through Qt's parent relation, so the raw pointers must
    // not be deleted separately.
    std::unique_ptr<QWidget> window;
    WorkspaceListView *view = nullptr;
    QLineEdit *otherField = nullptr;
};

TEST_F(WorkspaceListViewTest, CtrlDigitsSwitchModesAnywhereInTheWindow)
{
    EXPECT_TRUE(view->workspaceListModeButton()->text().startsWith(u"Workspaces"_s));
    otherField->setFocus();
    // The key goes to the text field, not to the list, so the switch shows that the shortcut works
    // for the whole window.
    QTest::keyClick(otherField, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(controller->mode(), WorkspaceListMode::archived);
    EXPECT_TRUE(view->workspaceListModeButton()->text().startsWith(u"Archived"_s));
    EXPECT_FALSE(view->addButton()->isEnabled());
    // The shortcut consumed the key: no "2" was typed into the field that had it.
    EXPECT_TRUE(otherField->text().isEmpty());
    // Alt held down as well still selects the third mode.
    QTest::keyClick(otherField, Qt::Key_3, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(controller->mode(), WorkspaceListMode::templates);
    EXPECT_TRUE(view->addButton()->isEnabled());
    QTest::keyClick(table(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    // Without Ctrl the digit is ordinary text: the mode stays and the field receives "2".
    QTest::keyClick(otherField, Qt::Key_2);
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    EXPECT_EQ(otherField->text(), u"2"_s);

    // The same commands as the view's actions, each with its key.
    const struct
    {
        // The steps above end in the workspaces mode, and the commands run as archived, templates,
        // workspaces. Each one therefore has to change the mode, and a command that did nothing
        // would fail.
        QString action;
        QKeySequence key;
        WorkspaceListMode mode;
    } commands[] = {
        {u"archivedMode"_s, QKeySequence(Qt::CTRL | Qt::Key_2), WorkspaceListMode::archived},
        {u"templatesMode"_s, QKeySequence(Qt::CTRL | Qt::Key_3), WorkspaceListMode::templates},
        {u"workspacesMode"_s, QKeySequence(Qt::CTRL | Qt::Key_1), WorkspaceListMode::workspaces},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.action.toStdString());
        QAction *action = view->actions()->action(command.action);
        ASSERT_TRUE(action);
        // Tests for containment because an action can carry several key sequences; Ctrl+Alt+3
        // worked above too.
        EXPECT_TRUE(action->shortcuts().contains(command.key));
        action->trigger();
        EXPECT_EQ(controller->mode(), command.mode);
    }
}

TEST_F(WorkspaceListViewTest, TheModeChooserOffersTheThreeModesAndSwitches)
{
    QTest::mouseClick(view->workspaceListModeButton(), Qt::LeftButton);
    ASSERT_TRUE(view->listModePopover() && view->listModePopover()->isVisible());
    const QList<PopoverMenuItemPointer> items = view->listModeMenu()->items();
    QStringList titles;
    QStringList hints;
    for (const PopoverMenuItemPointer &item : items) {
        titles.append(item->title());
        // The cast is unchecked: it relies on the mode menu holding nothing but items of this
        // type.
        hints.append(static_cast<WorkspaceListModePopoverMenuItem &>(*item).modeShortcut());
    }
    EXPECT_EQ(titles, (QStringList {u"Workspaces"_s, u"Archived"_s, u"Templates"_s}));
    EXPECT_EQ(hints, (QStringList {u"Ctrl+1"_s, u"Ctrl+2"_s, u"Ctrl+3"_s}));
    // Row 0 is "Workspaces", the mode the test starts in.
    EXPECT_EQ(view->listModeMenu()->selectedRow(), std::optional<int>(0));

    view->listModeMenu()->selectRow(2);
    view->listModeMenu()->performSelectedItem();
    // Waits because the chosen item may take effect on a later turn of the event loop.
    EXPECT_TRUE(testing_support::waitUntil([&] { return controller->mode() == WorkspaceListMode::templates; }));
    EXPECT_FALSE(view->listModePopover()->isVisible());

    // Open, the chooser starts from the current mode; a second click closes it.
    view->toggleListModeMenu();
    EXPECT_EQ(view->listModeMenu()->selectedRow(), std::optional<int>(2));
    view->toggleListModeMenu();
    EXPECT_FALSE(view->listModePopover()->isVisible());
    // A mode switched by its command (Ctrl+1) closes an open chooser.
    view->toggleListModeMenu();
    // Triggering the action keeps the result independent of which window receives keys while the
    // chooser is open.
    view->actions()->action(u"workspacesMode"_s)->trigger();
    EXPECT_EQ(controller->mode(), WorkspaceListMode::workspaces);
    EXPECT_FALSE(view->listModePopover()->isVisible());
}

TEST_F(WorkspaceListViewTest, TheInformationLabelShowsForAnEmptyMode)
{
    // isHidden tells whether the label itself was hidden; isVisible, used below, also needs its
    // parents to be on screen.
    EXPECT_TRUE(view->infoLabel()->isHidden());
    // Archiving both rows of the workspaces mode empties it. The 4 in the expected text is these
    // two plus two that were archived before.
    controller->setArchived(u"w-1"_s, true);
    controller->setArchived(u"w-4"_s, true);
    EXPECT_TRUE(view->infoLabel()->isVisible());
    EXPECT_EQ(view->infoLabel()->text(), u"There are no workspaces. You have 4 archived ones."_s);
    // Plain text keeps Qt from interpreting the message as rich text.
    EXPECT_EQ(view->infoLabel()->textFormat(), Qt::PlainText);
    // The archived mode has rows to show, so the label goes away again.
    QTest::keyClick(table(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(view->infoLabel()->isHidden());
}

TEST_F(WorkspaceListViewTest, DeleteAsksBesideTheRowAndDeletesTheWorkspaceAskedAbout)
{
    // Row 1 is "Spaced", the workspace w-4.
    clickRow(1);
    ASSERT_EQ(selectedName(), u"Spaced"_s);
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Delete);
    ASSERT_TRUE(view->popoverAlert());
    EXPECT_TRUE(view->popoverAlert()->isShown());
    EXPECT_EQ(view->popoverAlert()->message(), u"Are you sure you want to delete this workspace?"_s);
    // The question stands beside the asked row.
    const QRect popover = view->popoverAlert()->controller()->popover()->geometry();
    // The row's rectangle is moved from viewport to global coordinates so that it can be compared
    // with the popover's geometry.
    const QRect row = QRect(table()->viewport()->mapToGlobal(table()->visualRect(controller->model()->index(1, 0)).topLeft()),
        table()->visualRect(controller->model()->index(1, 0)).size());
    // Together the two checks mean that the vertical spans overlap. With a row from 130 to 159, a
    // popover from 100 to 200 passes, while one starting at 160 fails the first check.
    EXPECT_LE(popover.top(), row.bottom());
    EXPECT_GE(popover.bottom(), row.top());

    // Another row is selected before the answer (programmatically: a click would close the popup).
    controller->selectWorkspace(workspace("w-1"));
    QTest::mouseClick(alertButton("deleteButton"), Qt::LeftButton);
    // The alert kept the workspace it was opened for: w-4 goes, although w-1 was the selected one
    // when the button was clicked.
    EXPECT_FALSE(workspace("w-4"));
    EXPECT_TRUE(workspace("w-1"));
    EXPECT_EQ(selectedName(), u"Writing"_s);
    EXPECT_EQ(rows(), QStringList {u"Writing"_s});
    // An empty object here means that the deletion also reached the saved data.
    EXPECT_TRUE(savedWorkspace(u"w-4"_s).isEmpty());
}

TEST_F(WorkspaceListViewTest, CancelAndEscapeDeleteNothing)
{
    clickRow(0);
    for (const char *way : {"cancel", "escape"}) {
        SCOPED_TRACE(way);
        // The second pass does not click the row again, so it also needs the selection to survive
        // the first cancel.
        QTest::keyClick(table(), Qt::Key_Delete);
        ASSERT_TRUE(view->popoverAlert() && view->popoverAlert()->isShown());
        // Wrapping in QByteArray compares the characters; two char pointers would be compared by
        // address.
        if (QByteArray(way) == "cancel")
            QTest::mouseClick(alertButton("cancelButton"), Qt::LeftButton);
        else
            QTest::keyClick(view->popoverAlert()->controller()->popover(), Qt::Key_Escape);
        EXPECT_FALSE(view->popoverAlert()->isShown());
        EXPECT_TRUE(workspace("w-1"));
    }
    EXPECT_EQ(savedNames().first(), u"Writing"_s);
}

TEST_F(WorkspaceListViewTest, ARowOutOfSightIsNeitherAskedAboutNorDeleted)
{
    // Sixty rows, m-0 to m-59, are more than a window 200 pixels high can show, so the last one is
    // out of sight once the table is scrolled to the top.
    QJsonArray many;
    for (int i = 0; i < 60; ++i)
        many.append(workspaceJson(QStringLiteral("m-%1").arg(i), QStringLiteral("Workspace %1").arg(i)));
    makeStore(many);
    makeView({220, 200});
    table()->scrollToTop();
    // Asks through the controller, since a click or key in the table would first need the row to
    // be reachable.
    controller->askToDeleteWorkspace(u"m-59"_s);
    // Null, not merely hidden: no alert was made for the unseen row.
    EXPECT_EQ(view->popoverAlert(), nullptr);
    EXPECT_TRUE(store->workspace(u"m-59"_s));
    // The same request for a row in sight does open the alert, so the refusal above came from the
    // row's position.
    controller->askToDeleteWorkspace(u"m-0"_s);
    EXPECT_TRUE(view->popoverAlert() && view->popoverAlert()->isShown());
}

TEST_F(WorkspaceListViewTest, ReturnRenamesInPlaceAndAnEmptiedNameKeepsTheOldOne)
{
    clickRow(1);
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Return);
    QLineEdit *editor = nameEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), u"Spaced"_s);
    // Typing replaces the selected text; without the selection "Notes" could be added to "Spaced".
    editor->selectAll();
    QTest::keyClicks(editor, u"Notes"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor commits on a later turn of the event loop.
    EXPECT_TRUE(testing_support::waitUntil([&] { return !table()->isEditing(); }));
    // The new name must be both in the workspace in memory and in the saved data.
    EXPECT_EQ(workspace("w-4")->name(), u"Notes"_s);
    EXPECT_EQ(savedWorkspace(u"w-4"_s).value(QLatin1String("name")).toString(), u"Notes"_s);

    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Return);
    // Return opened a new editing session, so the pointer from the first one is not reused.
    editor = nameEditor();
    ASSERT_TRUE(editor);
    editor->clear();
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !table()->isEditing(); }));
    // Committing an empty text ends the editing but leaves the name from the first round.
    EXPECT_EQ(workspace("w-4")->name(), u"Notes"_s);
}

TEST_F(WorkspaceListViewTest, TheAddButtonAddsAWorkspaceWithItsNameOpen)
{
    // One click both creates the workspace and opens its name for editing, so no Return is needed
    // before typing.
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    QLineEdit *editor = nameEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), u"New Workspace"_s);
    editor->selectAll();
    QTest::keyClicks(editor, u"Fresh"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(testing_support::waitUntil([&] { return !table()->isEditing(); }));
    // The new workspace comes last in the list, is selected and is saved in that same place.
    EXPECT_EQ(rows().last(), u"Fresh"_s);
    EXPECT_EQ(selectedName(), u"Fresh"_s);
    EXPECT_EQ(savedNames().last(), u"Fresh"_s);
}

TEST_F(WorkspaceListViewTest, KeysOfTheTable)
{
    clickRow(0);
    QSignalSpy focusMoves(view, &WorkspaceListView::focusResourceListRequested);
    QTest::keyClick(table(), Qt::Key_Right);
    // Right asks for the focus to move because the workspace in row 0 has resources. For row 1,
    // which has none, the count stays at 1.
    EXPECT_EQ(focusMoves.count(), 1);
    clickRow(1); // no resources
    QTest::keyClick(table(), Qt::Key_Right);
    EXPECT_EQ(focusMoves.count(), 1);

    // Row 1 is still current, so "Spaced" is what gets duplicated. The copy goes to the end and
    // its name opens for editing.
    QTest::keyClick(table(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(rows().last(), u"Spaced (Copy)"_s);
    ASSERT_TRUE(nameEditor());
    // Closes the open name, so the keys that follow go to the table and not into an editor.
    QTest::keyClick(nameEditor(), Qt::Key_Escape);

    // While the editor holds its keys back, the table does nothing with them.
    table()->setReceiveKeyCodes(false);
    clickRow(0);
    QTest::keyClick(table(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(table(), Qt::Key_Delete);
    QTest::keyClick(table(), Qt::Key_Return);
    // Two original rows and the one copy; a duplicate made by the ignored Ctrl+D would give four.
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(view->popoverAlert(), nullptr);
    EXPECT_FALSE(table()->isEditing());
}

// Each command of the table through its key and through its action, on a table of its own:
// the signal of the command, and no other.
TEST(WorkspaceListTableCommands, RunThroughTheirKeysAndTheirActions)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *table = new WorkspaceListTableView(&window);
    // Plain strings are enough here, because the commands are observed as signals and nothing has
    // to carry them out.
    QStringListModel rows(QStringList {u"one"_s, u"two"_s});
    table->setModel(&rows);
    layout->addWidget(table);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A current row and the keyboard focus are in place before the first count, so a missing
    // signal cannot be blamed on either.
    table->setCurrentIndex(rows.index(0, 0));
    table->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == table; }));

    QSignalSpy duplicate(table, &WorkspaceListTableView::duplicateRequested);
    QSignalSpy rename(table, &WorkspaceListTableView::renameRequested);
    QSignalSpy moveRight(table, &WorkspaceListTableView::moveRightRequested);
    QSignalSpy remove(table, &WorkspaceListTableView::deleteRequested);
    // One key with the action and signal that belong to it. When expected is null, the key must
    // leave the four counts unchanged.
    struct Case
    {
        const char *name;
        QKeyCombination key;
        QString action; // none: the key is no command of the table
        QSignalSpy *expected;
    };
    // Several keys share a command, for example Return, keypad Enter and Shift+Return for
    // renaming. The last two entries make sure that D needs Ctrl and that Alt does not replace it.
    const Case cases[] = {
        {"Ctrl+D", Qt::CTRL | Qt::Key_D, u"duplicate"_s, &duplicate},
        {"Return", QKeyCombination(Qt::Key_Return), u"rename"_s, &rename},
        {"Enter", Qt::KeypadModifier | Qt::Key_Enter, u"rename"_s, &rename},
        {"Shift+Return", Qt::SHIFT | Qt::Key_Return, u"rename"_s, &rename},
        {"Right", QKeyCombination(Qt::Key_Right), u"moveRight"_s, &moveRight},
        {"Delete", QKeyCombination(Qt::Key_Delete), u"delete"_s, &remove},
        {"Backspace", QKeyCombination(Qt::Key_Backspace), u"delete"_s, &remove},
        {"Ctrl+Backspace", Qt::CTRL | Qt::Key_Backspace, u"delete"_s, &remove},
        {"D alone", QKeyCombination(Qt::Key_D), {}, nullptr},
        {"Alt+D", Qt::ALT | Qt::Key_D, {}, nullptr},
    };
    // This order gives the positions in the lists that counts and expectedCounts return.
    QSignalSpy *const spies[] = {&duplicate, &rename, &moveRight, &remove};
    const auto counts = [&] {
        QList<int> all;
        for (QSignalSpy *spy : spies)
            all.append(int(spy->count()));
        return all;
    };
    // Adds one at the position of the expected spy. From {1, 0, 0, 0} with &rename it makes {1, 1,
    // 0, 0}; a null pointer matches no spy and leaves the list as it was. The bound of 4 must
    // follow the length of spies.
    const auto expectedCounts = [&](const QList<int> &before, QSignalSpy *expected) {
        QList<int> after = before;
        for (int i = 0; i < 4; ++i) {
            if (spies[i] == expected)
                ++after[i];
        }
        return after;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The spies keep counting over the whole loop, so every check compares with a fresh
        // starting point and not with zero.
        QList<int> before = counts();
        QTest::keyClick(table, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(counts(), expectedCounts(before, c.expected)) << "by key";
        if (c.action.isEmpty())
            continue;
        QAction *action = table->actions()->action(c.action);
        ASSERT_TRUE(action);
        // Taken again because the key press just above has already raised one count.
        before = counts();
        action->trigger();
        EXPECT_EQ(counts(), expectedCounts(before, c.expected)) << "by action";
    }
}

TEST_F(WorkspaceListViewTest, TheContextMenuActsOnItsRow)
{
    // The selection is w-4 while the menu is made for row 0, w-1, so an action that used the
    // selection by mistake would show.
    controller->selectWorkspace(workspace("w-4"));
    QMenu *menu = view->makeContextMenu(0);
    EXPECT_FALSE(action(menu, u"makeActiveMenuItem"_s)->isVisible());
    // Choosing an icon stays disabled until setIconChooser has supplied something to call.
    EXPECT_FALSE(action(menu, u"chooseIconMenuItem"_s)->isEnabled());
    action(menu, u"archiveMenuItem"_s)->trigger();
    EXPECT_TRUE(workspace("w-1")->isArchived());
    EXPECT_EQ(selectedName(), u"Spaced"_s);

    QList<std::pair<QString, QRect>> chooserCalls;
    view->setIconChooser([&](QWidget *anchor, const QRect &rect, const WorkspacePointer &chosen) {
        EXPECT_EQ(anchor, table()->viewport());
        chooserCalls.append({chosen->id(), rect});
    });
    // Made anew for two reasons: a chooser is set now, and archiving w-1 moved w-4 up to row 0.
    menu = view->makeContextMenu(0);
    ASSERT_TRUE(action(menu, u"chooseIconMenuItem"_s)->isEnabled());
    action(menu, u"chooseIconMenuItem"_s)->trigger();
    ASSERT_EQ(chooserCalls.size(), 1);
    EXPECT_EQ(chooserCalls.first().first, u"w-4"_s);
    // The chooser gets the row's rectangle in the coordinates of its anchor, the viewport.
    EXPECT_EQ(chooserCalls.first().second, table()->visualRect(controller->model()->index(0, 0)));

    controller->showArchivedListMode();
    menu = view->makeContextMenu(0); // "Writing", archived now
    // In the archived mode duplicating and archiving are hidden, while making active is available.
    EXPECT_FALSE(action(menu, u"duplicateMenuItem"_s)->isVisible());
    EXPECT_FALSE(action(menu, u"archiveMenuItem"_s)->isVisible());
    action(menu, u"makeActiveMenuItem"_s)->trigger();
    EXPECT_FALSE(savedWorkspace(u"w-1"_s).value(QLatin1String("isArchived")).toBool());
    // Making "Writing" active took it out of this mode, so row 0 is now w-2, the workspace deleted
    // below.
    menu = view->makeContextMenu(0);
    action(menu, u"deleteMenuItem"_s)->trigger();
    ASSERT_TRUE(view->popoverAlert() && view->popoverAlert()->isShown());
    QTest::mouseClick(alertButton("deleteButton"), Qt::LeftButton);
    EXPECT_FALSE(workspace("w-2"));
}

TEST_F(WorkspaceListViewTest, TheHeldAddButtonOffersTheTemplatesInTheWorkspacesModeOnly)
{
    // In the workspaces mode the toggle returns true whether it opens or closes the menu;
    // visibility tells the two apart.
    ASSERT_TRUE(view->toggleAddWorkspaceMenu());
    ASSERT_TRUE(view->addWorkspacePopover() && view->addWorkspacePopover()->isVisible());
    QList<PopoverMenuItem::Kind> kinds;
    for (const PopoverMenuItemPointer &item : view->addWorkspaceMenu()->items())
        kinds.append(item->kind());
    using Kind = PopoverMenuItem::Kind;
    // The middle entry counts as a row, so the template itself is row 2.
    ASSERT_EQ(kinds, (QList<Kind> {Kind::newWorkspace, Kind::templates, Kind::newTemplate}));
    const PopoverMenuItemPointer fromTemplate = view->addWorkspaceMenu()->items().last();
    EXPECT_EQ(fromTemplate->title(), u"Template"_s);
    EXPECT_FALSE(fromTemplate->image().isNull());
    view->addWorkspaceMenu()->selectRow(2);
    view->addWorkspaceMenu()->performSelectedItem();
    EXPECT_FALSE(view->addWorkspacePopover()->isVisible());
    EXPECT_EQ(rows().last(), u"Template"_s);
    // The new workspace took the template's note along with its title.
    EXPECT_EQ(controller->selectedWorkspace()->note(), u"Steps to follow"_s);
    ASSERT_TRUE(nameEditor());
    // Ends the naming that adding has opened before the menu is used again.
    QTest::keyClick(nameEditor(), Qt::Key_Escape);

    // Its first row adds a plain workspace; a second toggle closes the menu.
    ASSERT_TRUE(view->toggleAddWorkspaceMenu());
    // onClick() returns the handler, and the second pair of parentheses runs it.
    view->addWorkspaceMenu()->items().first()->onClick()();
    EXPECT_FALSE(view->addWorkspacePopover()->isVisible());
    EXPECT_EQ(rows().last(), u"New Workspace"_s);
    ASSERT_TRUE(view->toggleAddWorkspaceMenu());
    ASSERT_TRUE(view->toggleAddWorkspaceMenu());
    EXPECT_FALSE(view->addWorkspacePopover()->isVisible());

    controller->showTemplatesListMode();
    // False means that the templates mode refuses the menu; the popover made earlier stays hidden.
    EXPECT_FALSE(view->toggleAddWorkspaceMenu());
    EXPECT_FALSE(view->addWorkspacePopover()->isVisible());
}

TEST_F(WorkspaceListViewTest, RowsHaveAccessibleNamesAndTheTableShowsEachMode)
{
    EXPECT_FALSE(table()->accessibleName().isEmpty());
    EXPECT_FALSE(view->addButton()->accessibleName().isEmpty());
    EXPECT_EQ(controller->model()->index(0, 0).data(Qt::DisplayRole).toString(), u"Writing"_s);
    // Screenshots of each mode, when a folder is named for them.
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    for (const WorkspaceListMode mode : WorkspaceListModes::all) {
        controller->setMode(mode);
        if (mode == WorkspaceListMode::workspaces)
            controller->selectWorkspace(workspace("w-1"));
        // Lets pending layout and paint work finish before the window is rendered.
        QCoreApplication::processEvents();
        const QImage shot = window->grab().toImage();
        // A grab is measured in device pixels: 260 by 420 at a ratio of 2 gives 520 by 840.
        EXPECT_EQ(shot.size(), window->size() * window->devicePixelRatio());
        if (!folder.isEmpty()) {
            const QString name = WorkspaceListModes::buttonTitle(mode).toLower();
            EXPECT_TRUE(shot.save(QDir(folder).filePath(u"wslist-"_s + name + u".png"_s)));
        }
    }
    // The two popover menus.
    controller->showWorkspacesListMode();
    view->toggleListModeMenu();
    ASSERT_TRUE(view->toggleAddWorkspaceMenu());
    QCoreApplication::processEvents();
    for (const auto &[popover, name] : {std::pair {view->listModePopover(), u"mode-menu"_s},
             std::pair {view->addWorkspacePopover(), u"add-menu"_s}}) {
        const QImage shot = popover->grab().toImage();
        // A popover's size follows from its contents, so the image is just required to exist.
        EXPECT_FALSE(shot.isNull());
        if (!folder.isEmpty()) {
            EXPECT_TRUE(shot.save(QDir(folder).filePath(u"wslist-"_s + name + u".png"_s)));
        }
    }
    view->toggleAddWorkspaceMenu();
    // An empty mode tells why.
    controller->setArchived(u"w-1"_s, true);
    controller->setArchived(u"w-4"_s, true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->infoLabel()->isVisible());
    if (!folder.isEmpty()) {
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(u"wslist-empty.png"_s)));
    }
}

} // namespace
