/*
 * Tests a table data source backed by a JSON file: changes made through the source must reach the
 * store and the file, and a new source on the same file must show the same rows. The tests compare
 * titles from up to three places, the source, the store and the file itself. A change may return
 * before it is written, so waitForSaves() comes before the file is read.
 */
#include "framework/foundation/table/StoreTableViewDataSource.h"

#include "framework/foundation/data/JSONStoreController.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TableTestItem.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Controller = JSONStoreController<ItemStore<TableTestItem>>;
using Source = StoreTableViewDataSource<TableTestItem, Controller>;

// Parses the file without the store's own loading code, so an error made alike in saving and
// loading would still show.
QStringList titlesInFile(const QString &path)
{
    QFile file(path);
    // A marker entry instead of an empty list keeps a missing file from passing as a saved empty
    // list.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no file>")};
    QStringList titles;
    const QJsonArray items = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("items")).toArray();
    for (const QJsonValue &item : items)
        titles.append(item.toObject().value(QStringLiteral("title")).toString());
    return titles;
}

QStringList storeTitles(const Controller &controller)
{
    QStringList titles;
    for (const TableTestItem &item : controller.store()->items)
        titles.append(item.title);
    return titles;
}

class StoreTableViewDataSourceTest : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("items.json")); }

    QTemporaryDir folder;
};

TEST_F(StoreTableViewDataSourceTest, ChangesReachTheFileAndReadBack)
{
    {
        auto controller = std::make_shared<Controller>(path());
        Source source(controller);
        // The list grows from [first] to [first, second, third], and moving row 2 to row 0 gives
        // [third, first, second]. The item added next lands in row 0 and is deleted from there.
        source.appendItem();
        ASSERT_TRUE(source.setItemData(0, 0, QStringLiteral("first"), Qt::EditRole));
        source.insert(makeTableTestItems({QStringLiteral("second"), QStringLiteral("third")}), 1, false);
        source.moveItem(2, 0);
        source.add(std::make_shared<TableTestItem>(QStringLiteral("gone")));
        source.deleteItem(0);
        EXPECT_EQ(storeTitles(*controller), tableTestTitles(source.items()));
        // Has to finish before the block ends, as the second controller below loads what is in the
        // file.
        controller->waitForSaves();
    }

    auto controller = std::make_shared<Controller>(path());
    Source reread(controller);
    const QStringList expected {QStringLiteral("third"), QStringLiteral("first"), QStringLiteral("second")};
    EXPECT_EQ(tableTestTitles(reread.items()), expected);
    EXPECT_EQ(titlesInFile(path()), expected);
}

TEST_F(StoreTableViewDataSourceTest, TheFileEndsAtTheLatestListAfterManyQuickChanges)
{
    auto controller = std::make_shared<Controller>(path());
    Source source(controller);
    for (int i = 0; i < 200; ++i) {
        // Inserting first keeps the rows used below valid. For i = 0 the list has one item: it
        // moves from row 0 to row 0, and deleting row 1 / 2 = 0 empties the list again.
        source.insert(std::make_shared<TableTestItem>(QString::number(i)), 0, false);
        if (i % 3 == 0)
            source.moveItem(0, source.count() - 1);
        if (i % 7 == 0)
            source.deleteItem(source.count() / 2);
    }
    controller->waitForSaves();

    EXPECT_EQ(titlesInFile(path()), tableTestTitles(source.items()));
}

TEST_F(StoreTableViewDataSourceTest, AReleasedStoreLeavesTheListInMemory)
{
    {
        auto controller = std::make_shared<Controller>(path());
        Source source(controller);
        source.appendItem();
        controller->waitForSaves();
    }
    const QStringList saved = titlesInFile(path());

    auto controller = std::make_shared<Controller>(path());
    Source source(controller);
    // This releases the last share in the controller, since the source does not keep it alive. The
    // row already loaded stays, so appending gives two rows in memory, while save() leaves the
    // file as it was.
    controller.reset();
    EXPECT_EQ(source.storeController(), nullptr);
    source.appendItem();
    source.save();
    EXPECT_EQ(source.count(), 2);
    EXPECT_EQ(titlesInFile(path()), saved);
}

} // namespace
