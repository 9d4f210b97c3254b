/*
 * Tests the table data source in memory: edits, moves and selection, together with the signals and
 * the update callback that report them. Most tests set a starting list first and attach a Recorder
 * afterwards, so that only the change under test is counted. A refused change must leave the rows
 * alone and report nothing. Items are shared pointers, which is why some checks compare objects
 * and others titles.
 */
#include "framework/foundation/table/TableViewDataSource.h"

#include "tests/support/QtPrinters.h"
#include "tests/support/TableTestItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Source = TableViewDataSource<TableTestItem>;

// Another item type: a source of TableTestItem must refuse it.
struct OtherItem : TableViewItem
{
    QVariant tableViewData(int, int) const override { return {}; }
};

// Gathers everything a source reports about its rows. It takes over onUpdate with a callback that
// captures this, so it must stay alive for as long as the source can change.
struct Recorder
{
    explicit Recorder(Source &source)
        : inserted(&source, &TableViewDataSourceProtocol::itemsInserted)
        , removed(&source, &TableViewDataSourceProtocol::itemRemoved)
        , moved(&source, &TableViewDataSourceProtocol::itemMoved)
    {
        source.onUpdate = [this](const Source::Items &items) { updates.append(tableTestTitles(items)); };
    }
    // Includes the onUpdate calls, so 0 means that neither a signal nor the callback was
    // triggered.
    int changes() const { return int(inserted.size() + removed.size() + moved.size() + updates.size()); }

    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy moved;
    QList<QStringList> updates;
};

TEST(TableViewDataSourceTest, InsertsABlockInOrderAndTellsOnce)
{
    Source source;
    source.setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b")}));
    Recorder recorder(source);

    ASSERT_TRUE(source.insert(makeTableTestItems({QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}), 1, false));

    const QStringList expected {QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"), QStringLiteral("b")};
    EXPECT_EQ(tableTestTitles(source.items()), expected);
    ASSERT_EQ(recorder.inserted.size(), 1);
    // The arguments are the first new row, the number of rows and the flag passed to insert():
    // three items from row 1 give {1, 3, false}. A block is reported once, not once per item.
    EXPECT_EQ(recorder.inserted.at(0), (QVariantList {1, 3, false}));
    EXPECT_EQ(recorder.updates, QList<QStringList> {expected});
}

TEST(TableViewDataSourceTest, AddPutsANewItemFirstAndAppendLast)
{
    Source source;
    source.setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b")}));
    Recorder recorder(source);

    source.addItem();
    source.appendItem();

    EXPECT_EQ(tableTestTitles(source.items()), (QStringList {QString(), QStringLiteral("a"), QStringLiteral("b"), QString()}));
    ASSERT_EQ(recorder.inserted.size(), 2);
    // Both calls report the flag as true, unlike the plain insert() above. The second row number
    // is 3 because the first insertion had already made the list three items long.
    EXPECT_EQ(recorder.inserted.at(0), (QVariantList {0, 1, true}));
    EXPECT_EQ(recorder.inserted.at(1), (QVariantList {3, 1, true}));
    EXPECT_NE(source.item(0), source.item(3)) << "each new row is a new item";
}

TEST(TableViewDataSourceTest, MoveCountsTheTargetWithoutTheMovedItem)
{
    Source source;
    source.setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    Recorder recorder(source);

    // Taking "a" out leaves [b, c], and target 2 is the end of that shorter list. Three items thus
    // allow targets 0 to 2, and 3 is refused.
    ASSERT_TRUE(source.moveItem(0, 2));

    EXPECT_EQ(tableTestTitles(source.items()), (QStringList {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_EQ(recorder.moved.size(), 1);
    EXPECT_EQ(recorder.updates.size(), 1);
}

TEST(TableViewDataSourceTest, RefusesRowsOutsideTheListAndForeignItems)
{
    struct Case
    {
        const char *name;
        std::function<bool(Source &)> change;
    };
    // The rows are chosen at the edges of a list of three. Insertion may use the row just after
    // the last, so 4 is its first refused row, while deleting and moving already refuse 3.
    const std::vector<Case> cases {
        {"insert before the start", [](Source &s) { return s.insert(std::make_shared<TableTestItem>(), -1, false); }},
        {"insert past the end", [](Source &s) { return s.insert(std::make_shared<TableTestItem>(), 4, false); }},
        {"insert a null item", [](Source &s) { return s.insert(TableTestItems {nullptr}, 0, false); }},
        {"insert another item type",
            [](Source &s) {
                // A fitting item comes before the foreign one, so the whole list has to be checked
                // before anything is inserted; otherwise the first item would stay behind.
                return s.insert(TableViewDataSourceProtocol::ItemList {std::make_shared<TableTestItem>(), std::make_shared<OtherItem>()}, 0, false);
            }},
        {"replace with another item type",
            [](Source &s) { return s.setTableViewItems({std::make_shared<OtherItem>()}); }},
        {"delete row -1", [](Source &s) { return s.deleteItem(-1); }},
        {"delete row count", [](Source &s) { return s.deleteItem(3); }},
        {"move from past the end", [](Source &s) { return s.moveItem(3, 0); }},
        {"move to past the end", [](Source &s) { return s.moveItem(0, 3); }},
        {"edit a missing row", [](Source &s) { return s.setItemData(5, 0, QStringLiteral("x"), Qt::EditRole); }},
        {"edit with a value the item refuses", [](Source &s) { return s.setItemData(0, 0, 42, Qt::EditRole); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        source.setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // Copies the pointers, so the later comparison checks that the same objects are still in
        // the same order.
        const TableTestItems before = source.items();
        Recorder recorder(source);

        EXPECT_FALSE(c.change(source));

        EXPECT_EQ(source.items(), before);
        EXPECT_EQ(recorder.changes(), 0);
    }
}

TEST(TableViewDataSourceTest, SelectsItemsByIdentityAndAnnouncesEverySelection)
{
    Source source;
    source.setItems(makeTableTestItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    QSignalSpy selections(&source, &TableViewDataSourceProtocol::selectionChanged);

    // The items are given out of order and include a stranger. The stranger is left out without
    // spoiling the rest, and the rows come back in ascending order.
    source.setSelectedItems({std::make_shared<TableTestItem>(QStringLiteral("b")), source.item(2), source.item(0)});
    EXPECT_EQ(source.selectionIndexes(), (QList<int> {0, 2})) << "an equal item that is another object is not selected";
    EXPECT_EQ(source.selectedItems(), (TableTestItems {source.item(0), source.item(2)}));

    // These are the rows already selected, in another order, yet the signal count rises from 1 to
    // 2.
    source.setSelectionIndexes({2, 0});
    EXPECT_EQ(selections.size(), 2) << "an unchanged selection is announced too";
}

// Moving rows as a block: the rows land side by side, in their order, in the gap before the
// destination (counted before the move); everything else keeps its order.
TEST(TableViewDataSourceTest, MovesRowsAsOneBlock)
{
    struct Case
    {
        const char *name;
        QList<int> rows;
        int destination;
        QString expected; // one letter per item; empty: refused
    };
    // For rows {0, 2} and destination 5, "bdef" remains. Two of the moved rows lay before the gap,
    // so it is now at 5 - 2 = 3, giving "bde", "ac", "f". Rows {5, 1, 3} land as "bdf", in list
    // order and not in the order given. Destination 6 is the gap after the last row, so 7 is the
    // first one refused.
    const std::vector<Case> cases {
        {"one row down", {1}, 4, QStringLiteral("acdbef")},
        {"one row to the top", {4}, 0, QStringLiteral("eabcdf")},
        {"one row to the end", {0}, 6, QStringLiteral("bcdefa")},
        {"scattered rows down", {0, 2}, 5, QStringLiteral("bdeacf")},
        {"scattered rows up", {5, 1, 3}, 0, QStringLiteral("bdface")},
        {"rows around the destination", {1, 4}, 3, QStringLiteral("acbedf")},
        {"a block onto itself", {2, 3}, 3, QStringLiteral("abcdef")},
        {"a repeated row", {1, 1}, 4, QString()},
        {"a row past the end", {6}, 0, QString()},
        {"a negative row", {-1}, 0, QString()},
        {"a destination past the end", {0}, 7, QString()},
        {"no rows", {}, 0, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Source source;
        const QStringList letters {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
            QStringLiteral("e"), QStringLiteral("f")};
        source.setItems(makeTableTestItems(letters));

        const bool moved = source.moveItemsAsBlock(c.rows, c.destination);

        // A block moved onto itself counts as moved although the order stays the same; an empty
        // list of rows counts as refused.
        EXPECT_EQ(moved, !c.expected.isEmpty());
        // After a refusal the letters must still be in their starting order, so a move that stops
        // halfway would fail here.
        const QString expected = c.expected.isEmpty() ? QStringLiteral("abcdef") : c.expected;
        EXPECT_EQ(tableTestTitles(source.items()).join(QString()), expected);
    }
}

} // namespace
