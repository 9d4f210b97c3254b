/*
 * Drives the workspace list where it sits in the editor window and checks what reaches the columns
 * beside it. A row selected in the list becomes the window's selection, and that selection fills
 * the resource list; a change of mode or a deletion travels the same way and can leave the next
 * columns empty. The tests reach the list by row selection, by keys and through the tray menu's
 * controller. Setup serves the default columns and waits for the window to be exposed, because the
 * key tests depend on focus.
 */
#include "tests/app/editor/window/EditorWindowTestSupport.h"

#include "app/browser/StatusItemMenuController.h"
#include "app/editor/workspaces/PopoverAlert.h"
#include "app/editor/workspaces/WorkspaceListColumn.h"
#include "app/editor/workspaces/WorkspaceListTableView.h"
#include "app/editor/workspaces/WorkspaceListView.h"
#include "app/models/WorkspaceListModel.h"
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverController.h"
#include "framework/controls/PopoverPane.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The list as the left column of the program's editor window (the fixture of the window's
// own tests: w-1 "Writing" with five resources, w-2 archived, w-3 a template, "ab cd").
class WorkspaceListColumnTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        serve(EditorColumnFactories::defaults());
        owner->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    }

    // Null if the left column is of another class. list() dereferences it unchecked, so it relies
    // on the default columns served in SetUp.
    WorkspaceListColumn *column() const { return qobject_cast<WorkspaceListColumn *>(split().workspaceListColumn()); }
    WorkspaceListController &list() const { return *column()->controller(); }
};

TEST_F(WorkspaceListColumnTest, TheSelectionDrivesTheResourceList)
{
    ASSERT_TRUE(column());
    EXPECT_EQ(&workspaceList(), column()->view()->tableView());
    EXPECT_EQ(selection().workspace(), nullptr);

    selectRow(workspaceList(), rowNamed(workspaceList(), u"Writing"_s));
    EXPECT_EQ(selection().workspace(), store->workspace(u"w-1"_s));
    EXPECT_EQ(resourceList().model()->rowCount(), 5);
    // Rows count from zero, so row 1 is the second resource, a-2.
    selectRow(resourceList(), 1);
    EXPECT_EQ(selection().element(), store->element(u"a-2"_s));

    selectRow(workspaceList(), rowNamed(workspaceList(), u"Spaced"_s));
    EXPECT_EQ(selection().workspace(), store->workspace(u"ab cd"_s));
    // The element chosen under the former workspace is dropped along with it: a-2 must not stay
    // selected beside a list that no longer holds it.
    EXPECT_EQ(selection().element(), nullptr);
    EXPECT_EQ(resourceList().model()->rowCount(), 0);

    // A mode that does not list the workspace leaves the next column empty.
    list().showTemplatesListMode();
    EXPECT_EQ(selection().workspace(), nullptr);
}

TEST_F(WorkspaceListColumnTest, RightArrowMovesToTheResourcesOfAWorkspaceThatHasSome)
{
    selectRow(workspaceList(), rowNamed(workspaceList(), u"Writing"_s));
    workspaceList().setFocus();
    QTest::keyClick(&workspaceList(), Qt::Key_Right);
    EXPECT_TRUE(resourceList().hasFocus());
    EXPECT_EQ(selectedName(resourceList()), u"One"_s);

    // "Spaced" has no resources, so the key has no row to move to and the focus must stay where it
    // is.
    selectRow(workspaceList(), rowNamed(workspaceList(), u"Spaced"_s));
    workspaceList().setFocus();
    QTest::keyClick(&workspaceList(), Qt::Key_Right);
    EXPECT_TRUE(workspaceList().hasFocus());
}

TEST_F(WorkspaceListColumnTest, RevealingFromTheTraySwitchesToTheWorkspacesModeAndSelects)
{
    // Starting among the archived makes the change of mode visible, since "ab cd" is not listed
    // there.
    list().showArchivedListMode();
    StatusItemMenuController menu(*store, *served, [] { return WorkspacePointer(); });
    menu.editWorkspace(store->workspace(u"ab cd"_s));
    EXPECT_EQ(list().mode(), WorkspaceListMode::workspaces);
    EXPECT_EQ(selectedName(workspaceList()), u"Spaced"_s);
    EXPECT_EQ(selection().workspace(), store->workspace(u"ab cd"_s));

    // Archived workspaces and templates are not found by this road; the selection stays.
    for (const QString &hidden : {u"w-2"_s, u"w-3"_s}) {
        owner->showWorkspacesListMode();
        EXPECT_FALSE(owner->selectWorkspace(store->workspace(hidden)));
        EXPECT_EQ(selection().workspace(), store->workspace(u"ab cd"_s));
    }
}

TEST_F(WorkspaceListColumnTest, TheWindowsKeysAddAWorkspaceAndOpenTheAddMenu)
{
    const qsizetype count = store->workspaces().size();
    QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(store->workspaces().size(), count + 1);
    EXPECT_EQ(selectedName(workspaceList()), u"New Workspace"_s);
    EXPECT_EQ(selection().workspace(), store->workspaces().last());
    // The name editor may open only after the event loop has turned, hence the wait. Escape then
    // closes it, so that the next shortcut is tried with no editor open.
    ASSERT_TRUE(testing_support::waitUntil([&] { return column()->view()->tableView()->isEditing(); }));
    QTest::keyClick(workspaceList().findChild<QLineEdit *>(), Qt::Key_Escape);

    QTest::keyClick(&window(), Qt::Key_N, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(column()->view()->addWorkspacePopover());
    EXPECT_TRUE(column()->view()->addWorkspacePopover()->isVisible());
}

TEST_F(WorkspaceListColumnTest, DeletingTheShownWorkspaceEmptiesTheNextColumns)
{
    selectRow(workspaceList(), rowNamed(workspaceList(), u"Spaced"_s));
    workspaceList().setFocus();
    QTest::keyClick(&workspaceList(), Qt::Key_Delete);
    PopoverAlert *alert = column()->view()->popoverAlert();
    ASSERT_TRUE(alert && alert->isShown());
    // No event loop turn follows the click: the answer, the removal from the store and the move of
    // the selection are all expected to have happened when click() returns.
    alert->controller()->pane()->findChild<QPushButton *>(u"deleteButton"_s)->click();
    EXPECT_FALSE(store->workspace(u"ab cd"_s));
    // The row above is selected and shown.
    EXPECT_EQ(selection().workspace(), store->workspace(u"w-1"_s));
    EXPECT_EQ(resourceList().model()->rowCount(), 5);
}

TEST_F(WorkspaceListColumnTest, TheWindowShowsEachModeOfTheList)
{
    // Pictures of the editor in each mode, when a folder is named for them.
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    window().resize(900, 520);
    for (const WorkspaceListMode mode : WorkspaceListModes::all) {
        list().setMode(mode);
        // Row 0 of whichever mode was just set, so each round selects a different workspace and
        // the window has to follow.
        list().selectWorkspace(list().workspace(0));
        QCoreApplication::processEvents();
        // The fixture has two active workspaces, "Writing" and "Spaced", against one archived and
        // one template.
        EXPECT_EQ(workspaceList().model()->rowCount(), mode == WorkspaceListMode::workspaces ? 2 : 1);
        EXPECT_EQ(selection().workspace(), list().workspace(0));
        if (!folder.isEmpty()) {
            // The title makes the file name: "Archived" becomes wslist-editor-archived.png.
            const QString name = WorkspaceListModes::buttonTitle(mode).toLower();
            EXPECT_TRUE(window().grab().save(QDir(folder).filePath(u"wslist-editor-"_s + name + u".png"_s)));
        }
    }
}

} // namespace
