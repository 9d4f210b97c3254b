/*
 * Drives a table view, its controller and its data source together, and checks that a change made
 * through one of them shows in the others. The fixture shows a view of five rows, "a" to "e", and
 * records the rows reported by onClick and onDelete. Tests act through the controller, the source,
 * or mouse, key and drop events sent to the view, then compare titles and selections. Editing may
 * start and end on a later turn of the event loop, so tests process events before they look.
 */
#include "framework/controls/TableViewController.h"

#include "framework/foundation/table/Confirmation.h"
#include "framework/foundation/table/TableViewDataSource.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TableTestItem.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Source = TableViewDataSource<TableTestItem>;

// The format under which dragged rows travel. The reordering configuration and the hand-made drag
// data must use the same string, or a drop would be refused for its format alone.
const QString rowsType = QStringLiteral("application/x-test-table-rows");

// Keeps every question unanswered until the test answers it.
class HeldConfirmation final : public Confirmation
{
public:
    void run(const QList<std::shared_ptr<TableViewItem>> &items, Completion complete) override
    {
        // Both lists grow together, so the completion at an index answers the question at that
        // index. Questions can thus be answered in any order, twice, or not at all.
        asked.append(items);
        completions.push_back(std::move(complete));
    }

    QList<QList<std::shared_ptr<TableViewItem>>> asked;
    std::vector<Completion> completions;
};

// A table view that tells whether it is editing.
class TableView : public QTableView
{
public:
    // state() is protected in QAbstractItemView, which is why a subclass is needed to read it.
    bool isEditing() const { return state() == EditingState; }
};

// The shared setting of the tests below. Reordering is off until a test calls useReordering(), and
// deleting asks nothing until a test sets a confirmation.
class TableViewControllerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        source->setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d"), QStringLiteral("e")}));
        // Whole rows are selected, so selectedRows() reports a row that was clicked in any of its
        // cells.
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.horizontalHeader()->setStretchLastSection(true);
        controller.setTableView(&view);
        controller.setDataSource(source);
        controller.onClick = [this](int row) { clicked.append(row); };
        controller.onDelete = [this](int row) { deleted.append(row); };
        view.resize(240, 400);
        view.show();
        // Row rectangles and mouse positions need a view that is laid out. If this fails in SetUp,
        // the test's body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Joins the titles without a separator, so the order of the rows reads as one word such as
    // "abcde".
    QString titles() const { return tableTestTitles(source->items()).join(QString()); }
    QRect rowRect(int row) const { return view.visualRect(controller.model()->index(row, 0)); }
    // A point in the empty area 40 pixels under the last row. It needs at least one row to measure
    // from, and few enough that the point stays inside the view.
    QPoint belowTheRows() const { return QPoint(10, rowRect(source->count() - 1).bottom() + 40); }
    QList<int> viewSelection() const
    {
        QList<int> rows;
        for (const QModelIndex &index : view.selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model lists rows in the order of its ranges, not of the table, so they are
        // sorted to be comparable.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Selects in the view, as a user would, and replaces what was selected before. The rows may be
    // given in any order.
    void select(const QList<int> &rows)
    {
        view.clearSelection();
        for (int row : rows)
            view.selectionModel()->select(
                controller.model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The view's own drag data for the selected rows, as a drag it starts would carry.
    std::unique_ptr<QMimeData> dragSelection() const
    {
        // The caller owns the object mimeData() creates, so it is put into a unique_ptr at once.
        // It may be null, which the tests check first.
        return std::unique_ptr<QMimeData>(controller.model()->mimeData(view.selectionModel()->selectedIndexes()));
    }

    // Drags the data over the view and drops it at the point, as the window system delivers it.
    bool dropAt(const QMimeData &data, QPoint point)
    {
        // Item views handle drag events on their viewport, so the three are sent there, in the
        // order of a real drag: the view works out the place of the drop while the data moves over
        // it. The result tells whether the view took the drop.
        QWidget *viewport = view.viewport();
        QDragEnterEvent enter(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(point, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QDropEvent drop(QPointF(point), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    void useReordering() { controller.setReorderingConfiguration(ReorderingConfiguration::rowReordering(rowsType, source)); }

    // Declared ahead of the view and the controller, so it is destroyed after them; the controller
    // goes first, while its view still exists.
    std::shared_ptr<Source> source = std::make_shared<Source>();
    TableView view;
    TableViewController controller;
    QList<int> clicked;
    QList<int> deleted;
};

TEST_F(TableViewControllerTest, AddAndAppendSelectTheNewRowAndEditItAsConfigured)
{
    struct Case
    {
        const char *name;
        std::function<void(TableViewController &, Source &)> action;
        bool edit;
        int newRow;
        bool editing;
        // The five rows and the new one. The case that inserts nothing overrides it with 5.
        int count = 6;
    };
    // addItem() puts the new row at the top and appendItem() at the end, hence the expected rows 0
    // and 5.
    const auto add = [](TableViewController &controller, Source &) { controller.addItem(); };
    const auto append = [](TableViewController &controller, Source &) { controller.appendItem(); };
    // Editing needs both the configuration and the insert to allow it: the fourth case fails on
    // its own false flag. The last adds no row, yet the selection still moves to row 3, with
    // nothing to edit.
    const std::vector<Case> cases {
        {"add, editing", add, true, 0, true},
        {"append, editing", append, true, 5, true},
        {"append, not editing", append, false, 5, false},
        {"an insert that may not be edited",
            [](TableViewController &, Source &source) { source.insert(std::make_shared<TableTestItem>(), 3, false); }, true,
            3, false},
        {"an empty insert", [](TableViewController &, Source &source) { source.insert(TableTestItems {}, 3, true); }, true,
            3, false, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source->setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d"), QStringLiteral("e")}));
        // A copy: a change to it has no effect until it is handed back with setConfiguration().
        auto configuration = controller.configuration();
        configuration.afterInsert.edit = c.edit;
        controller.setConfiguration(configuration);
        // Starts from another row, so the check below shows that the new selection replaces the
        // old one.
        select({2});

        c.action(controller, *source);
        QCoreApplication::processEvents();

        ASSERT_EQ(source->count(), c.count);
        // The selection is held in several places. Controller, source, view and the view's current
        // row must all name the new row.
        EXPECT_EQ(controller.selectionIndexes(), QList<int> {c.newRow});
        EXPECT_EQ(source->selectionIndexes(), QList<int> {c.newRow});
        EXPECT_EQ(viewSelection(), QList<int> {c.newRow});
        EXPECT_EQ(view.currentIndex().row(), c.newRow);
        EXPECT_EQ(view.isEditing(), c.editing);
        // Closes the editor without committing, so the next case does not start with one open.
        if (view.isEditing())
            QTest::keyClick(view.indexWidget(view.currentIndex()), Qt::Key_Escape);
        EXPECT_FALSE(view.isEditing());
    }
}

TEST_F(TableViewControllerTest, WhatIsTypedIntoTheNewRowReachesTheSource)
{
    QList<QStringList> updates;
    source->onUpdate = [&](const Source::Items &items) { updates.append(tableTestTitles(items)); };

    controller.appendItem();
    QCoreApplication::processEvents();
    ASSERT_TRUE(view.isEditing());
    // The appended row follows the rows 0 to 4. While it is edited, its index widget is the
    // editor.
    QWidget *editor = view.indexWidget(controller.model()->index(5, 0));
    ASSERT_TRUE(editor);
    QTest::keyClicks(editor, QStringLiteral("new"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on its next turn

    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(titles(), QStringLiteral("abcdenew"));
    ASSERT_FALSE(updates.isEmpty());
    // Looks at the last update, because appending the row may report one of its own before the
    // text arrives.
    EXPECT_EQ(updates.last().join(QString()), QStringLiteral("abcdenew"));
}

TEST_F(TableViewControllerTest, DeletingSelectsTheRowThatTookThePlace)
{
    struct Case
    {
        const char *name;
        QStringList titles;
        int selected;
        QString remaining;
        QList<int> selectionAfter;
    };
    // After deleting row 1 of "abc" the selection stays at 1, now "c". Deleting row 2 leaves no
    // row there, so it falls back to 1. With no rows left, nothing is selected.
    const std::vector<Case> cases {
        {"a middle row", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 1, QStringLiteral("ac"), {1}},
        {"the last row", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2, QStringLiteral("ab"), {1}},
        {"the only row", {QStringLiteral("a")}, 0, QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source->setItems(makeTableTestItems(c.titles));
        deleted.clear();
        select({c.selected});

        controller.deleteSelectedItem();

        EXPECT_EQ(titles(), c.remaining);
        // The row reported is the one the item had before it went.
        EXPECT_EQ(deleted, QList<int> {c.selected});
        EXPECT_EQ(controller.selectionIndexes(), c.selectionAfter);
        EXPECT_EQ(viewSelection(), c.selectionAfter);
    }
}

TEST_F(TableViewControllerTest, AConfirmedDeletionDeletesTheItemAskedAboutWhereverItIsThen)
{
    auto confirmation = std::make_shared<HeldConfirmation>();
    auto configuration = controller.configuration();
    configuration.deleteConfirmation = confirmation;
    controller.setConfiguration(configuration);

    controller.deleteClickedItem({});
    EXPECT_TRUE(confirmation->asked.isEmpty()) << "no row, no question";

    controller.deleteClickedItem(controller.model()->index(1, 0)); // b: declined
    controller.deleteClickedItem(controller.model()->index(2, 0)); // c: never answered
    controller.deleteClickedItem(controller.model()->index(3, 0)); // d: confirmed after the list changed
    ASSERT_EQ(confirmation->asked.size(), 3);
    // The question names the item and not its row, which is what lets the answer still find it
    // after the list has changed.
    EXPECT_EQ(confirmation->asked.at(2), (QList<std::shared_ptr<TableViewItem>> {source->item(3)}));
    EXPECT_EQ(titles(), QStringLiteral("abcde")) << "nothing goes before the answer";

    confirmation->completions.at(0)(false);
    // The new item goes to the top, giving "xabcde" with d in row 4. Moving row 0 to 5 then makes
    // "abcdex" and d is back in row 3.
    source->add(std::make_shared<TableTestItem>(QStringLiteral("x")));
    source->moveItem(0, 5);
    ASSERT_EQ(titles(), QStringLiteral("abcdex"));
    confirmation->completions.at(2)(true);

    EXPECT_EQ(titles(), QStringLiteral("abcex"));
    EXPECT_EQ(deleted, QList<int> {3});

    // A second answer, or one about an item deleted meanwhile, deletes nothing more.
    confirmation->completions.at(2)(true);
    // Row 3 holds "e" by now. Deleting by the remembered row would have removed it.
    EXPECT_EQ(titles(), QStringLiteral("abcex"));
}

TEST_F(TableViewControllerTest, DoubleClickActivatesTheClickedRowOrAppends)
{
    struct Case
    {
        const char *name;
        bool onRow;
        bool allowAppend;
        QList<int> clicked;
        int rowsAfter;
    };
    const std::vector<Case> cases {
        {"on a row", true, true, {2}, 5},
        {"below the rows", false, true, {}, 6},
        {"below the rows, appending not allowed", false, false, {}, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source->setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d"), QStringLiteral("e")}));
        clicked.clear();
        view.clearSelection();
        auto configuration = controller.configuration();
        configuration.allowDoubleClickToAppend = c.allowAppend;
        configuration.afterInsert.edit = false;
        controller.setConfiguration(configuration);
        // Otherwise the double click could open an editor on the row as well as activate it.
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);

        const QPoint point = c.onRow ? rowRect(2).center() : belowTheRows();
        // A single click comes first, as with a real mouse. The list expects one entry per case,
        // so that click must not count as an activation.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();

        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(source->count(), c.rowsAfter);
    }
}

TEST_F(TableViewControllerTest, SelectAndActivateWantsAnExistingRow)
{
    // The rows end at 4, so row 7 must be ignored rather than passed on to onClick.
    controller.selectAndActivateItem(7);
    EXPECT_TRUE(clicked.isEmpty());

    controller.selectAndActivateItem(3);
    EXPECT_EQ(clicked, QList<int> {3});
    EXPECT_EQ(viewSelection(), QList<int> {3});

    // With no rows even 0 does not exist; the list of clicks stays as it was.
    source->setItems({});
    controller.selectAndActivateItem(0);
    EXPECT_EQ(clicked, QList<int> {3});
}

TEST_F(TableViewControllerTest, TheViewAndTheSourceShareOneSelection)
{
    source->setSelectionIndexes({1, 3});
    EXPECT_EQ(viewSelection(), (QList<int> {1, 3}));
    // With several rows selected, the single index is the first of them.
    EXPECT_EQ(controller.selectedIndex(), 1);

    // A plain click replaces the selection of two rows, and the change must travel from the view
    // to the source, the opposite way from above.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rowRect(4).center());
    EXPECT_EQ(source->selectionIndexes(), QList<int> {4});
    EXPECT_EQ(controller.selectionIndexes(), QList<int> {4});

    // The selection moves with its row.
    source->moveItem(4, 0);
    EXPECT_EQ(viewSelection(), QList<int> {0});
    EXPECT_EQ(source->selectionIndexes(), QList<int> {0});
}

TEST_F(TableViewControllerTest, DroppingRowsOfThisTableMovesThemAsOneBlock)
{
    useReordering();
    struct Case
    {
        const char *name;
        QList<int> dragged;
        // A function rather than a point, because the rectangles must be measured after the case
        // has filled the table.
        std::function<QPoint(TableViewControllerTest &)> at;
        QString order;
    };
    // The dragged rows are taken out and put in at the gap nearest the point, in table order and
    // not in the order of selection. In the last case a, d and e leave "bc"; the lower half of b
    // means the gap after it, which gives "badec".
    const std::vector<Case> cases {
        {"one row, above a row further down", {1}, [](TableViewControllerTest &t) { return t.rowRect(4).topLeft() + QPoint(5, 1); },
            QStringLiteral("acdbe")},
        {"one row, above the first", {3}, [](TableViewControllerTest &t) { return t.rowRect(0).topLeft() + QPoint(5, 1); },
            QStringLiteral("dabce")},
        {"several rows, below the rows", {0, 2}, [](TableViewControllerTest &t) { return t.belowTheRows(); },
            QStringLiteral("bdeac")},
        {"several rows, onto the lower half of a row", {3, 0, 4},
            [](TableViewControllerTest &t) { return t.rowRect(1).bottomLeft() + QPoint(5, -1); }, QStringLiteral("badec")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source->setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
            QStringLiteral("d"), QStringLiteral("e")}));
        select(c.dragged);
        // Taken before the drop, as a real drag does, so the data describes the rows as they stood
        // when the drag began.
        const auto data = dragSelection();
        ASSERT_TRUE(data);

        EXPECT_TRUE(dropAt(*data, c.at(*this)));
        EXPECT_EQ(titles(), c.order);
        EXPECT_EQ(source->count(), 5) << "the view removes nothing after the move";
    }
}

TEST_F(TableViewControllerTest, DropsFromElsewhereOrOfRowsThatAreGoneChangeNothing)
{
    useReordering();
    select({4});
    auto ownDrag = dragSelection();
    ASSERT_TRUE(ownDrag);

    // The view's data is a JSON object that names the process it came from. A changed process
    // number makes an otherwise valid drag foreign.
    QJsonObject foreign = QJsonDocument::fromJson(ownDrag->data(rowsType)).object();
    foreign.insert(QStringLiteral("process"), QCoreApplication::applicationPid() + 1);
    QMimeData fromAnotherProcess;
    fromAnotherProcess.setData(rowsType, QJsonDocument(foreign).toJson());
    EXPECT_FALSE(dropAt(fromAnotherProcess, rowRect(0).topLeft() + QPoint(5, 1)));
    EXPECT_EQ(titles(), QStringLiteral("abcde"));

    QMimeData indexText;
    // The right format with a bare row number in place of the object must be refused too, without
    // moving row 4.
    indexText.setData(rowsType, QByteArrayLiteral("4"));
    EXPECT_FALSE(dropAt(indexText, rowRect(0).topLeft() + QPoint(5, 1)));
    EXPECT_EQ(titles(), QStringLiteral("abcde"));

    // Four rows are left, 0 to 3, while the drag still speaks of row 4.
    source->deleteItem(0);
    EXPECT_FALSE(dropAt(*ownDrag, rowRect(0).topLeft() + QPoint(5, 1))) << "row 4 is past the end now";
    EXPECT_EQ(titles(), QStringLiteral("bcde"));
}

TEST_F(TableViewControllerTest, WithoutReorderingTheViewTakesNoDrops)
{
    auto other = std::make_shared<Source>();
    other->setItems(makeTableTestItems({QStringLiteral("x"), QStringLiteral("y")}));
    TableViewItemModel otherModel(other);
    // This model can make drag data of the expected format, whereas the fixture's controller was
    // given no reordering. The refusal thus comes from the receiving view.
    otherModel.setReorderingConfiguration(ReorderingConfiguration::rowReordering(rowsType, source));
    const std::unique_ptr<QMimeData> data(otherModel.mimeData({otherModel.index(1, 0)}));

    EXPECT_FALSE(dropAt(*data, rowRect(0).topLeft() + QPoint(5, 1)));
    EXPECT_EQ(titles(), QStringLiteral("abcde"));
}

} // namespace
