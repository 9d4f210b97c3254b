/*
 * Exercises a popup menu from the outside: items go into the controller, real key, mouse and
 * accessibility events go to the view, and the tests read back rows, selection, sizes and the
 * handlers that ran. ShownMenu wires window, popover, controller and view together and acts as the
 * controller's delegate, so a request to go back ends in its stored top level. Choosing an item
 * closes the popover, and its handler may run a little later, so the tests poll for the recorded
 * titles. The tests need a running QApplication, because they show windows.
 */
#include "framework/controls/Popover.h"
#include "framework/controls/PopoverMenuView.h"
#include "framework/foundation/PopoverMenuController.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "tests/support/AccessibilityProbe.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The image is left empty, and without an onClick the item carries an empty std::function, which
// is enough for tests that look at size or selection alone.
TextPopoverMenuItemPointer text(const QString &title, std::function<void()> onClick = {})
{
    return std::make_shared<TextPopoverMenuItem>(title, QImage(), std::move(onClick));
}

// Titles count from 1 while rows count from 0, so "Item 1" is in row 0. A count of 0 gives an
// empty list.
QList<PopoverMenuItemPointer> numbered(int count)
{
    QList<PopoverMenuItemPointer> items;
    for (int i = 1; i <= count; ++i)
        items.append(text(QStringLiteral("Item %1").arg(i)));
    return items;
}

// A menu in a popover beside a button of a shown window, as owners show it.
struct ShownMenu : QObject, PopoverMenuControllerDelegate
{
    QWidget window;
    // The window is the button's parent and deletes it, so the raw pointer needs no cleanup here.
    QPushButton *button = new QPushButton(QStringLiteral("+"), &window);
    Popover popover;
    PopoverMenuController controller;
    PopoverMenuView *view = nullptr;
    // A copy of the items last passed to show(), which the back request puts in again.
    QList<PopoverMenuItemPointer> top;

    // Search is switched on or off before the view is built on the controller, and the view is in
    // the popover before show() is called. Items come later, through show().
    explicit ShownMenu(bool searchEnabled = true)
    {
        controller.setSearchEnabled(searchEnabled);
        controller.setDelegate(this);
        window.setGeometry(100, 100, 400, 300);
        button->setGeometry(10, 10, 30, 30);
        window.show();
        view = new PopoverMenuView(&controller);
        popover.setContent(view);
    }
    void show(QList<PopoverMenuItemPointer> items)
    {
        // The copy has to be taken before the next line moves the list away; the other way round,
        // going back could lead to an empty menu.
        top = items;
        controller.setMenuItems(std::move(items));
        popover.show(button, {}, Qt::BottomEdge);
        // Makes the popover Qt's active window at once, so that keyboard focus does not depend on
        // the window system activating it.
        QApplication::setActiveWindow(&popover);
    }
    // No back title is passed here, so the restored level is a top level again, where Escape
    // closes the menu.
    void popoverMenuControllerDidRequestBack(PopoverMenuController &menu) override { menu.setMenuItems(top); }
    // The widget that gets the keys: the search field where there is one, otherwise the list. The
    // cast gives both branches of the conditional a common pointer type.
    QWidget *keyTarget() const { return view->searchField() ? static_cast<QWidget *>(view->searchField()) : view->tableView(); }
    // The point is in viewport coordinates, as visualRect() returns them, so mouse events that use
    // it must be sent to the viewport and not to the table view.
    QPoint centreOfRow(int row) const
    {
        return view->tableView()->visualRect(controller.model()->index(row)).center();
    }
};

// Row texts are never cut where the menu has room: a trailing text (a level's name in the
// search results) takes what a short title leaves it, and a label too long for the widest
// menu wraps onto more lines instead of ending in "…".
TEST(PopoverMenuView, RowsSizeToTheirTextsOrWrap)
{
    const QFontMetrics metrics(QApplication::font());
    const QString title = QStringLiteral("Drafts");
    const QString trailing = QStringLiteral("Existing Separator");
    // The exact width both texts need with the gap of 8 between them; one pixel less and something
    // would have to be cut.
    const int both = metrics.horizontalAdvance(title) + 8 + metrics.horizontalAdvance(trailing);
    // Makes sure the case tells something: the trailing text needs more than half the width, so a
    // plain split into halves would cut it. With widths of 40 and 110, both is 158 and a half is
    // just 79.
    ASSERT_GT(metrics.horizontalAdvance(trailing), both / 2);
    EXPECT_EQ(PopoverMenuRowDelegate::fitTexts(title, metrics, trailing, metrics, both),
        std::make_pair(title, trailing));
    // Too narrow for both: the title gives way first; the trailing text keeps half at least.
    const QString longTitle = QStringLiteral("A resource with a rather long name indeed");
    // Half of this width is the trailing text plus 5, so the trailing text fits in its half. If it
    // is 100 wide, narrow is 210 and the title is left 210 - 8 - 100 = 102.
    const int narrow = 2 * metrics.horizontalAdvance(trailing) + 10;
    ASSERT_LT(narrow, metrics.horizontalAdvance(longTitle) + 8 + metrics.horizontalAdvance(trailing));
    const auto [shownTitle, shownTrailing]
        = PopoverMenuRowDelegate::fitTexts(longTitle, metrics, trailing, metrics, narrow);
    EXPECT_EQ(shownTrailing, trailing);
    EXPECT_TRUE(shownTitle.endsWith(QChar(0x2026))) << shownTitle.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shownTitle) + 8 + metrics.horizontalAdvance(shownTrailing), narrow);
    // Now both texts are too long. The trailing one must get about half of 200; the bound of 90
    // lets a cut text end a few pixels short of that.
    const auto [halfTitle, halfTrailing] = PopoverMenuRowDelegate::fitTexts(longTitle, metrics, longTitle, metrics, 200);
    EXPECT_GE(metrics.horizontalAdvance(halfTrailing), 90);
    EXPECT_LE(metrics.horizontalAdvance(halfTitle) + 8 + metrics.horizontalAdvance(halfTrailing), 200);

    const QString notAvailable = QStringLiteral("Shortcuts are not available on this system.");
    const QString veryLong = QStringLiteral("This label says far more than one row of the widest menu can hold, so it "
                                            "has to go on over a second line and perhaps a third one as well.");
    ShownMenu menu(false);
    menu.show({std::make_shared<LabelMenuItem>(notAvailable), text(QStringLiteral("Item"))});
    PopoverTableView *list = menu.view->tableView();
    const QFontMetrics listMetrics(list->font());
    // The 24 is the room a row keeps beside its text. The same amount is taken off the row's width
    // below, where the wrapped lines are measured.
    EXPECT_GE(list->viewport()->width(), listMetrics.horizontalAdvance(notAvailable) + 24);
    const int oneLine = list->visualRect(list->model()->index(0, 0)).height();

    // Replaces the items while the menu is open, so the view has to measure its rows again without
    // another show().
    menu.controller.setMenuItems({std::make_shared<LabelMenuItem>(veryLong), text(QStringLiteral("Item"))});
    const QRect wrapped = list->visualRect(list->model()->index(0, 0));
    // Half a line more than the single row is enough to prove a second line, whatever padding the
    // row has.
    EXPECT_GT(wrapped.height(), oneLine + listMetrics.height() / 2);
    EXPECT_LE(menu.view->width(), 460);
    // The lines it wraps into fit the row.
    const QRect needed = listMetrics.boundingRect(
        QRect(0, 0, wrapped.width() - 24, 1 << 20), Qt::TextWordWrap, veryLong);
    EXPECT_LE(needed.height(), wrapped.height());
}

} // namespace

// All keys go to the search field, including the arrows and Return, so this also covers the field
// handing them on to the list while it keeps the focus.
TEST(PopoverMenuView, TypingFiltersAndTheKeysMoveAndChoose)
{
    ShownMenu menu;
    QStringList chosen;
    const QStringList names {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Website")};
    // The search asks this function for its candidates instead of filtering the rows on show. Here
    // both hold the same three names.
    menu.controller.searchItemsProvider = [&] {
        QList<TextPopoverMenuItemPointer> items;
        for (const QString &name : names)
            items.append(text(name, [&chosen, name] { chosen << name; }));
        return items;
    };
    QList<PopoverMenuItemPointer> top;
    for (const QString &name : names)
        top.append(text(name, [&chosen, name] { chosen << name; }));
    menu.show(top);
    ASSERT_TRUE(menu.view->searchField());
    EXPECT_EQ(menu.view->searchField()->placeholderText(), QStringLiteral("Search"));

    // Capitals on purpose: "FO" must match "Folder" regardless of case, while "File" and "Website"
    // do not contain it.
    QTest::keyClicks(menu.view->searchField(), QStringLiteral("FO"));
    EXPECT_EQ(menu.controller.items().size(), 1);
    EXPECT_EQ(menu.controller.items().first()->title(), QStringLiteral("Folder"));

    menu.view->searchField()->clear();
    EXPECT_EQ(menu.controller.items().size(), 3);
    // After clearing, the two steps down end on row 2, "Website". One step up leads to row 1, so
    // Return must choose "Folder".
    QTest::keyClick(menu.view->searchField(), Qt::Key_Down);
    QTest::keyClick(menu.view->searchField(), Qt::Key_Down);
    EXPECT_EQ(menu.view->tableView()->currentIndex().row(), 2);
    QTest::keyClick(menu.view->searchField(), Qt::Key_Up);
    QTest::keyClick(menu.view->searchField(), Qt::Key_Return);
    EXPECT_FALSE(menu.popover.isVisible());
    QTRY_COMPARE(chosen, QStringList {QStringLiteral("Folder")});
}

// A screen reader's action on a row selects it in the list only; the menu takes that row as
// its selection, so Return chooses what the reader chose. A label keeps the selection where it was.
TEST(PopoverMenuView, TheAccessibleActionOnARowSelectsItForTheMenu)
{
    ShownMenu menu;
    QStringList chosen;
    QList<PopoverMenuItemPointer> top;
    // Each handler copies its name, because the strings of this list are gone once the loop ends
    // and the handlers run later.
    for (const QString &name : {QStringLiteral("File"), QStringLiteral("Folder"), QStringLiteral("Website")})
        top.append(text(name, [&chosen, name] { chosen << name; }));
    top.append(std::make_shared<LabelMenuItem>(QStringLiteral("A hint")));
    menu.show(top);
    ASSERT_TRUE(testing_support::doRowAction(
        *menu.view->tableView(), QStringLiteral("Website"), QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(menu.controller.selectedRow(), 2);
    // The label is row 3. The action on it is carried out, yet the controller must stay on row 2.
    ASSERT_TRUE(testing_support::doRowAction(
        *menu.view->tableView(), QStringLiteral("A hint"), QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(menu.controller.selectedRow(), 2);
    // The list's own selection is polled, since it may be put back later than the controller's
    // row, which was checked at once.
    ASSERT_TRUE(testing_support::waitUntil([&] { return menu.view->tableView()->selectionModel()->hasSelection(); }));
    // With nothing selected, value(0) gives an invalid index whose row is -1, so the check fails
    // instead of reading past the end.
    EXPECT_EQ(menu.view->tableView()->selectionModel()->selectedRows().value(0).row(), 2);
    QTest::keyClick(menu.keyTarget(), Qt::Key_Return);
    QTRY_COMPARE(chosen, QStringList {QStringLiteral("Website")});
}

// Row 0 is "One", row 1 the divider and row 2 "Two". Moving the mouse selects, clicking chooses,
// and the divider does neither.
TEST(PopoverMenuView, AClickChoosesARowAndAClickOnADividerChoosesNothing)
{
    ShownMenu menu;
    QStringList chosen;
    menu.show({text(QStringLiteral("One"), [&] { chosen << QStringLiteral("One"); }),
        std::make_shared<SeparatorPopoverMenuItem>(), text(QStringLiteral("Two"), [&] { chosen << QStringLiteral("Two"); })});
    QWidget *viewport = menu.view->tableView()->viewport();

    QTest::mouseMove(viewport, menu.centreOfRow(2));
    EXPECT_EQ(menu.controller.selectedRow(), 2);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, menu.centreOfRow(1));
    // Gives a handler that runs on a later turn its chance, so that the empty list really means
    // nothing was chosen.
    QCoreApplication::processEvents();
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(menu.popover.isVisible());
    EXPECT_EQ(menu.controller.selectedRow(), 2);

    QTest::mouseClick(viewport, Qt::LeftButton, {}, menu.centreOfRow(0));
    EXPECT_FALSE(menu.popover.isVisible());
    QTRY_COMPARE(chosen, QStringList {QStringLiteral("One")});
}

TEST(PopoverMenuView, EscapeGoesBackFromALevelAndClosesAtTheTop)
{
    // The keys enter through the search field in the first round and through the list in the
    // second; both ways must behave alike.
    for (bool searchEnabled : {true, false}) {
        SCOPED_TRACE(searchEnabled);
        ShownMenu menu(searchEnabled);
        auto level = std::make_shared<SubMenuMenuItem>(QStringLiteral("More"), std::function<void()>());
        // The second argument names the way back and adds a row of that title at the top, so this
        // level has two rows for its one item.
        level->setOnClick([&] { menu.controller.setMenuItems({text(QStringLiteral("Inner"))}, QStringLiteral("Back Up")); });
        menu.show({text(QStringLiteral("Outer")), level});

        QTest::keyClick(menu.keyTarget(), Qt::Key_Down);
        QTest::keyClick(menu.keyTarget(), Qt::Key_Right);
        // The top level has two items as well, so the count alone does not show that the level
        // opened; the title of the first row does.
        ASSERT_EQ(menu.controller.items().size(), 2);
        EXPECT_EQ(menu.controller.items().first()->title(), QStringLiteral("Back Up"));
        EXPECT_EQ(menu.controller.selectedRow(), 0);
        EXPECT_TRUE(menu.popover.isVisible());

        // The first Escape reaches the delegate, which restores the top level. The second finds no
        // level to go back to and closes the popover.
        QTest::keyClick(menu.keyTarget(), Qt::Key_Escape);
        EXPECT_TRUE(menu.popover.isVisible());
        EXPECT_EQ(menu.controller.items().first()->title(), QStringLiteral("Outer"));

        QTest::keyClick(menu.keyTarget(), Qt::Key_Escape);
        EXPECT_FALSE(menu.popover.isVisible());
    }
}

TEST(PopoverMenuView, TheMenuShowsTwentyRowsAtMostAndNeverNarrows)
{
    ShownMenu menu;
    menu.show({});
    // An empty menu is the search field's 38 and a margin of 10. The menu without a search field
    // further down has the 10 alone.
    EXPECT_EQ(menu.view->height(), 38 + 10);
    EXPECT_GE(menu.view->width(), 237);
    EXPECT_FALSE(menu.view->tableView()->verticalScrollBar()->isVisible());

    const int rowHeight = PopoverMenuRowDelegate::rowHeight;
    struct Case
    {
        int rows;
        int visibleRows;
        bool scrolls;
    };
    // The cases share one open menu: 21 rows keep the height of 20 and bring the scroll bar, and 3
    // rows must then take both back.
    for (const Case c : {Case {20, 20, false}, Case {21, 20, true}, Case {3, 3, false}}) {
        SCOPED_TRACE(c.rows);
        menu.controller.setMenuItems(numbered(c.rows));
        EXPECT_EQ(menu.view->height(), 38 + c.visibleRows * rowHeight + 10);
        EXPECT_EQ(menu.view->tableView()->verticalScrollBar()->isVisible(), c.scrolls);
    }

    menu.controller.setMenuItems({text(QStringLiteral("A title long enough to need much more room than the least width"))});
    const int wide = menu.view->width();
    EXPECT_GT(wide, 237);
    // Height follows the rows in both directions, but width may only grow while the menu is open,
    // so a short title keeps the wider menu.
    menu.controller.setMenuItems({text(QStringLiteral("Short"))});
    EXPECT_EQ(menu.view->width(), wide);
    EXPECT_GE(menu.popover.width(), wide);
}

TEST(PopoverMenuView, WithoutASearchFieldControlFDoesNothingAndTheListTakesTheKeys)
{
    ShownMenu menu(false);
    menu.show({text(QStringLiteral("A")), text(QStringLiteral("B"))});
    EXPECT_FALSE(menu.view->searchField());
    EXPECT_EQ(menu.view->height(), 2 * PopoverMenuRowDelegate::rowHeight + 10);
    // The popover staying open shows that the shortcut neither closes the menu nor needs a search
    // field to be there.
    QTest::keyClick(menu.view->tableView(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(menu.popover.isVisible());
    QTest::keyClick(menu.view->tableView(), Qt::Key_Down);
    EXPECT_EQ(menu.controller.selectedRow(), 1);
}
