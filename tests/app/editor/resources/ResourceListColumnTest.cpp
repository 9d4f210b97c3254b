/*
 * Drives the resource list as the middle column of a real editor window, using keys, mouse and
 * clipboard, and checks what the list shows, what the window's selection holds and where the
 * keyboard focus lands. The fixture serves the default columns; each test then sets a workspace on
 * the selection, which fills the list. Results are read back from the list's model, the selection
 * and the store, so a test covers the way from input to stored elements. The window has to be
 * active before a test body runs, because the focus checks depend on it.
 */
#include "app/editor/resources/ResourceListColumn.h"

#include "app/editor/resources/ResourceListController.h"
#include "app/editor/resources/ResourceListView.h"
#include "app/resources/kinds/ActionTypes.h"
#include "framework/controls/DeletePopoverPane.h"
#include "framework/controls/PopoverController.h"
#include "tests/app/editor/window/EditorWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include "app/editor/addmenu/ResourceListAddPopover.h"
#include "framework/controls/PopoverMenuView.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QClipboard>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The program's editor window with this list as its middle column.
class ResourceListColumnTest : public EditorFixture
{
protected:
    // hasFocus() and QApplication::focusWidget() only report a widget of the active window, so
    // showing the window is not enough. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        EditorFixture::SetUp();
        serve(EditorColumnFactories::defaults());
        window().show();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
    // The cast is unchecked and relies on the default factories served in SetUp(). The first test
    // confirms the type with a dynamic_cast.
    ResourceListColumn &column() const { return *static_cast<ResourceListColumn *>(split().resourceListColumn()); }
    // Reads the display text from the view's model, not from the workspace, so a list that failed
    // to follow a change is noticed.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < resourceList().model()->rowCount(); ++row)
            names.append(resourceList().model()->index(row, 0).data().toString());
        return names;
    }
};

TEST_F(ResourceListColumnTest, FollowsTheSelectedWorkspaceAndSelectsTheElementForTheElementEditor)
{
    ASSERT_TRUE(dynamic_cast<ResourceListColumn *>(split().resourceListColumn()));
    selection().setWorkspace(store->workspace(u"w-1"_s));
    EXPECT_EQ(shownNames(), (QStringList {u"One"_s, u"Two"_s, u"Shadow"_s, u"Slashed"_s, u"Site"_s}));

    // Row 1 is "Two", whose identifier is a-2: selecting a row in the widget has to reach the
    // shared selection.
    selectRow(resourceList(), 1);
    ASSERT_TRUE(selection().element());
    EXPECT_EQ(selection().element()->id(), u"a-2"_s);

    // Revealed from elsewhere: the row alone is selected.
    EXPECT_TRUE(column().selectElement(store->element(u"site"_s)));
    EXPECT_EQ(selectedName(resourceList()), u"Site"_s);
    EXPECT_EQ(selection().element()->id(), u"site"_s);
    EXPECT_FALSE(column().selectElement(store->element(u"a-3"_s)));

    // Another workspace: its rows, no element.
    selection().setWorkspace(store->workspace(u"w-2"_s));
    EXPECT_EQ(shownNames(), QStringList {u"Three"_s});
    EXPECT_FALSE(selection().element());
    // Null is a valid workspace here and empties the list.
    selection().setWorkspace(nullptr);
    EXPECT_TRUE(shownNames().isEmpty());
}

TEST_F(ResourceListColumnTest, LeftAndDeletingTheLastRowHandTheFocusToTheWorkspaceList)
{
    selection().setWorkspace(store->workspace(u"w-1"_s));
    resourceList().setFocus();
    selectRow(resourceList(), 2);
    QTest::keyClick(&resourceList(), Qt::Key_Left);
    EXPECT_TRUE(workspaceList().hasFocus());

    selection().setWorkspace(store->workspace(u"w-2"_s));
    resourceList().setFocus();
    selectRow(resourceList(), 0);
    // The key only opens the question. The element goes when the pane's remove() is called, and
    // since "Three" is the only row of w-2, the list is then empty and gives up the focus.
    QTest::keyClick(&resourceList(), Qt::Key_Delete);
    PopoverController *question = column().view().deletePopover();
    ASSERT_TRUE(question);
    auto *content = qobject_cast<DeletePopoverPane *>(question->pane());
    ASSERT_TRUE(content);
    content->remove();
    EXPECT_TRUE(shownNames().isEmpty());
    EXPECT_TRUE(store->workspace(u"w-2"_s)->elements().isEmpty());
    EXPECT_TRUE(workspaceList().hasFocus());
}

TEST_F(ResourceListColumnTest, PastingAppendsWhatTheClipboardOffers)
{
    // The program's kinds make resources of what the clipboard holds.
    registerActionTypes();
    selection().setWorkspace(store->workspace(u"w-1"_s));
    QGuiApplication::clipboard()->setText(u"https://example.org/pasted"_s);
    // The index picks one of the resources proposed for the clipboard's content. With the five
    // rows of w-1, the pasted one makes six and becomes the selected element.
    column().pasteProposedResource(0);
    ASSERT_EQ(resourceList().model()->rowCount(), 6);
    EXPECT_EQ(selection().element(), store->workspace(u"w-1"_s)->elements().last());
    // An index beyond the proposals adds nothing, so the count stays at six.
    column().pasteProposedResource(50);
    EXPECT_EQ(resourceList().model()->rowCount(), 6);
}

TEST_F(ResourceListColumnTest, TheAddButtonOpensTheAddMenuWhoseChoiceJoinsTheList)
{
    registerActionTypes();
    QToolButton *add = column().view().addButton();
    // With no workspace there is nothing to add to, so the button starts disabled.
    EXPECT_FALSE(add->isEnabled());
    selection().setWorkspace(store->workspace(u"w-1"_s));
    ASSERT_TRUE(add->isEnabled());
    EXPECT_EQ(add->objectName(), u"addActionButton"_s);

    QTest::mousePress(add, Qt::LeftButton);
    // The menu opens on the press already, so this is checked before the release is sent.
    ASSERT_TRUE(column().addPopover().isShown());
    QTest::mouseRelease(add, Qt::LeftButton);
    QLineEdit *search = column().addPopover().view()->searchField();
    QTest::keyClicks(search, u"fold"_s);
    QTest::keyClick(search, Qt::Key_Return);
    // The chosen resource may arrive after the key press has been handled, so the sixth row is
    // waited for.
    ASSERT_TRUE(testing_support::waitUntil([this] { return resourceList().model()->rowCount() == 6; }));
    EXPECT_FALSE(column().addPopover().isShown());
    const auto added = std::dynamic_pointer_cast<Action>(store->workspace(u"w-1"_s)->elements().last());
    ASSERT_TRUE(added);
    EXPECT_EQ(added->type()->identifier(), QLatin1String("folder"));
    // The new row is selected, its name open for editing.
    EXPECT_EQ(selection().element(), added);
    QLineEdit *editor = nullptr;
    EXPECT_TRUE(testing_support::waitUntil([&] {
        // The menu's search field is a QLineEdit too. Only one inside the list's viewport is the
        // editor of the row's name.
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        return editor && resourceList().viewport()->isAncestorOf(editor);
    }));
    ASSERT_TRUE(editor);

    // Pasting closes an open menu first.
    QTest::keyClick(editor, Qt::Key_Escape);
    column().addPopover().show();
    ASSERT_TRUE(column().addPopover().isShown());
    column().pasteProposedResource(0);
    EXPECT_FALSE(column().addPopover().isShown());
}

} // namespace
