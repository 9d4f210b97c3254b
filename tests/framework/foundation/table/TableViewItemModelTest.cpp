/*
 * Runs TableViewItemModel over a TableViewDataSource it shares with the fixture: the tests change
 * the source, or drop dragged rows on the model, and then read the titles back through the model.
 * A drag is turned into mime data first and handed to the model second, so a test can alter the
 * table or the payload in between. The model tester of the fixture listens throughout and stops
 * the run when the model's signals and rows contradict each other. The last test replaces the row
 * reordering by recording actions to see in which order they are asked.
 */
#include "framework/foundation/table/TableViewItemModel.h"

#include "framework/foundation/table/TableViewDataSource.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TableTestItem.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Source = TableViewDataSource<TableTestItem>;

// Shared by the fixture's configuration and the payloads written by hand, so that both reach the
// same drop action.
const QString rowsType = QStringLiteral("application/x-test-table-rows");

QStringList modelTitles(const QAbstractItemModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles.append(model.index(row, 0).data().toString());
    return titles;
}

// One title per character, so a whole table can be written, and compared after joining, as a short
// string.
QStringList letters(const QString &text)
{
    QStringList result;
    for (QChar c : text)
        result.append(QString(c));
    return result;
}

class TableViewItemModelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The model is built on the source before this runs, so the six rows reach it as a change
        // and not at construction.
        source->setItems(makeTableTestItems(letters(QStringLiteral("abcdef"))));
        model.setReorderingConfiguration(ReorderingConfiguration::rowReordering(rowsType, source));
    }

    std::unique_ptr<QMimeData> drag(const QList<int> &rows) const
    {
        QModelIndexList indexes;
        for (int row : rows)
            indexes.append(model.index(row, 0));
        // QAbstractItemModel::mimeData hands the object over to its caller, hence the unique_ptr.
        return std::unique_ptr<QMimeData>(model.mimeData(indexes));
    }

    // A drop between rows, as a view hands it over: above `row`, or below the last row with -1.
    bool dropAbove(const QMimeData &data, int row)
    {
        // The check has to come before the drop: afterwards the rows have moved and the same row
        // number would mean another gap.
        const bool allowed = model.canDropMimeData(&data, Qt::MoveAction, row, 0, {});
        const bool dropped = model.dropMimeData(&data, Qt::MoveAction, row, 0, {});
        EXPECT_EQ(allowed, dropped) << "the drop does what its check promised";
        return dropped;
    }

    // The order of these members matters: the model is initialised from the source and the tester
    // from the model, and they are destroyed the other way round.
    std::shared_ptr<Source> source = std::make_shared<Source>();
    TableViewItemModel model {source};
    QAbstractItemModelTester tester {&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(TableViewItemModelTest, FollowsEveryChangeOfTheSourceRowByRow)
{
    // Created after SetUp, so the setItems call there is not counted.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    source->addItem();
    source->appendItem();
    source->insert(makeTableTestItems({QStringLiteral("x"), QStringLiteral("y")}), 3, true);
    // Inserting nothing must not be announced as inserted rows, since beginInsertRows needs a last
    // row that is not before the first.
    source->insert(TableTestItems {}, 2, true);
    source->moveItem(0, 9);
    source->moveItem(9, 0);
    // A step down by one is the edge case of beginMoveRows, which takes the row to land above,
    // counted before the move: for row 4 to end at 5 that is 6, and 5 would be refused.
    source->moveItem(4, 5);
    // The rows have gaps between them and lie on both sides of the target, while one beginMoveRows
    // call can announce just a contiguous range.
    source->moveItemsAsBlock({1, 3, 8}, 6);
    source->deleteItem(0);
    source->deleteItem(source->count() - 1);
    // This edit enters through the model; the comparison with the source below shows that it was
    // written through to the item.
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("edited")));

    // A reset would make the views drop their selection and current row.
    EXPECT_EQ(resets.size(), 0) << "no change resets the views";
    EXPECT_EQ(modelTitles(model), tableTestTitles(source->items()));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("edited"));

    // Comes after the count of resets, so replacing all items may reset the model; here the
    // resulting rows alone matter.
    source->setItems(makeTableTestItems({QStringLiteral("new")}));
    EXPECT_EQ(modelTitles(model), QStringList {QStringLiteral("new")});
}

TEST_F(TableViewItemModelTest, RowsHaveAccessibleNamesAndOnlyTheGapsTakeDrops)
{
    EXPECT_EQ(model.index(2, 0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("c"));
    EXPECT_TRUE(model.flags(model.index(2, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model.flags(model.index(2, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(2, 0)) & Qt::ItemIsDropEnabled);
    // The invalid index stands for the table itself. Qt views ask it for drops between rows, and
    // ask a row's own flags for drops onto that row.
    EXPECT_TRUE(model.flags({}) & Qt::ItemIsDropEnabled);
}

TEST_F(TableViewItemModelTest, DroppedRowsMoveAsOneBlockInTheirOrder)
{
    struct Case
    {
        const char *name;
        // In the order the indexes are handed over, which must not matter: {4, 0, 2} lands as a,
        // c, e.
        QList<int> rows;
        // A gap counted before the move: row 1 dropped at 4 lands above e and so ends at index 3,
        // giving acdbef.
        int dropRow; // -1: below the last row
        QString expected;
    };
    const std::vector<Case> cases {
        {"one row down", {1}, 4, QStringLiteral("acdbef")},
        {"one row to the top", {3}, 0, QStringLiteral("dabcef")},
        {"one row below the last", {0}, -1, QStringLiteral("bcdefa")},
                // a, c and e land together before d, the first row not dragged at or after the gap.
        {"several rows", {4, 0, 2}, 2, QStringLiteral("bacedf")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The source is shared by the cases and a drop reorders it, so each starts from fresh
        // rows.
        source->setItems(makeTableTestItems(letters(QStringLiteral("abcdef"))));
        const auto data = drag(c.rows);
        ASSERT_TRUE(data);
        EXPECT_TRUE(dropAbove(*data, c.dropRow));
        EXPECT_EQ(modelTitles(model).join(QString()), c.expected);
    }
}

TEST_F(TableViewItemModelTest, RefusesDropsThatDoNotComeFromThisTableOrNoLongerFit)
{
    struct Case
    {
        const char *name;
        // Gets the fixture so that it can start a genuine drag, and change the table afterwards.
        std::function<std::unique_ptr<QMimeData>(TableViewItemModelTest &)> data;
        // Row 2 lies between gaps 2 and 3. Dropping it into either would leave the order as it is,
        // so both are refused.
        int dropRow;
        bool onRow = false;
    };
    // Writes any object under the accepted type. With an empty object the process, the table and
    // the rows are all absent.
    const auto payload = [](QJsonObject object) {
        auto data = std::make_unique<QMimeData>();
        data->setData(rowsType, QJsonDocument(object).toJson());
        return data;
    };
    const auto tableOf = [](const QMimeData &data) {
        return QJsonDocument::fromJson(data.data(rowsType)).object().value(QStringLiteral("table"));
    };
    const std::vector<Case> cases {
        {"rows of another process",
            [&](TableViewItemModelTest &t) {
                // Table and row are taken from a real drag, so the process number is the one thing
                // that can cause the refusal.
                auto own = t.drag({1});
                return payload({{QStringLiteral("process"), QCoreApplication::applicationPid() + 1},
                    {QStringLiteral("table"), tableOf(*own)}, {QStringLiteral("rows"), QJsonArray {1}}});
            },
            4},
        {"rows of another table of this process",
            [](TableViewItemModelTest &) {
                // Same process, same type and same titles: the table's identity is all that
                // differs. The other model is gone before the drop, while its mime data lives on.
                auto other = std::make_shared<Source>();
                other->setItems(makeTableTestItems(letters(QStringLiteral("abcdef"))));
                TableViewItemModel otherModel(other);
                otherModel.setReorderingConfiguration(ReorderingConfiguration::rowReordering(rowsType, other));
                return std::unique_ptr<QMimeData>(otherModel.mimeData({otherModel.index(1, 0)}));
            },
            4},
        {"a row that is gone by the time of the drop",
            [](TableViewItemModelTest &t) {
                auto data = t.drag({5});
                // Row 5 was the last of six; with five left the rows end at 4, so the dragged
                // number points past them.
                t.source->deleteItem(0);
                return data;
            },
            0},
        {"a row number that is no whole number",
            [&](TableViewItemModelTest &t) {
                auto own = t.drag({1});
                QJsonObject object = QJsonDocument::fromJson(own->data(rowsType)).object();
                // Cutting 1.5 down to 1 would move a valid row, so the number has to be refused as
                // it is.
                object.insert(QStringLiteral("rows"), QJsonArray {1.5});
                return payload(object);
            },
            4},
        {"a row given twice",
            [&](TableViewItemModelTest &t) {
                auto own = t.drag({1});
                QJsonObject object = QJsonDocument::fromJson(own->data(rowsType)).object();
                object.insert(QStringLiteral("rows"), QJsonArray {1, 1});
                return payload(object);
            },
            4},
        {"text instead of rows", [&](TableViewItemModelTest &) { return payload({}); }, 4},
        {"a drop onto a row", [](TableViewItemModelTest &t) { return t.drag({1}); }, 4, true},
        {"a row dropped just above itself", [](TableViewItemModelTest &t) { return t.drag({2}); }, 2},
        {"a row dropped just below itself", [](TableViewItemModelTest &t) { return t.drag({2}); }, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        source->setItems(makeTableTestItems(letters(QStringLiteral("abcdef"))));
        const auto data = c.data(*this);
        // Read after the payload is made, because one case deletes a row while making it.
        const QStringList before = modelTitles(model);
        const QModelIndex parent = c.onRow ? model.index(c.dropRow, 0) : QModelIndex();
        // Qt reports a drop onto an item as that item for the parent and -1 for the row.
        const int row = c.onRow ? -1 : c.dropRow;

        EXPECT_FALSE(model.canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent));
        // Called although the check said no: the drop has to refuse by itself and leave the rows
        // alone.
        EXPECT_FALSE(model.dropMimeData(data.get(), Qt::MoveAction, row, 0, parent));
        EXPECT_EQ(modelTitles(model), before);
    }
}

// Actions that write their name, or answer as told, and record that they were asked.
struct RecordingActions
{
    struct Drag final : TableDragAction
    {
        Drag(QString name, QStringList &log)
            : name(std::move(name))
            , log(log)
        { }
        QString type() const override { return QStringLiteral("application/x-test-log"); }
        void configure(QMimeData &data, const QList<int> &) const override
        {
            // Appends to what is already stored under the type, so the bytes show the order: one,
            // then onetwo.
            data.setData(type(), data.data(type()) + name.toUtf8());
            log.append(name);
        }
        QString name;
        QStringList &log;
    };
    struct Drop final : TableDropAction
    {
        Drop(QString name, bool accepts, QStringList &log)
            : name(std::move(name))
            , accepts(accepts)
            , log(log)
        { }
        // The dragged data holds no such format, yet the test expects the action to be asked: the
        // model leaves judging the data to the action.
        QString type() const override { return name; }
        // Leaves no entry in the log, so the log tells which actions were asked to drop, not which
        // were checked.
        bool canDrop(const QMimeData &, int, bool) const override { return accepts; }
        bool drop(const QMimeData &, int, bool) override
        {
            log.append(name);
            return accepts;
        }
        QString name;
        bool accepts;
        QStringList &log;
    };
};

TEST_F(TableViewItemModelTest, AsksTheActionsInTheirOrder)
{
    struct Case
    {
        const char *name;
        bool firstAccepts;
        bool secondAccepts;
        // Names in the order of the drop calls. A refusal passes the drop on to the next action,
        // an acceptance ends the search.
        QStringList asked;
        bool dropped;
    };
    const std::vector<Case> cases {
        {"the first accepts", true, true, {QStringLiteral("first")}, true},
        {"only the second accepts", false, true, {QStringLiteral("first"), QStringLiteral("second")}, true},
        {"none accepts", false, false, {QStringLiteral("first"), QStringLiteral("second")}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        ReorderingConfiguration configuration;
        configuration.dragActions = {std::make_shared<RecordingActions::Drag>(QStringLiteral("one"), log),
            std::make_shared<RecordingActions::Drag>(QStringLiteral("two"), log)};
        configuration.dropActions = {std::make_shared<RecordingActions::Drop>(QStringLiteral("first"), c.firstAccepts, log),
            std::make_shared<RecordingActions::Drop>(QStringLiteral("second"), c.secondAccepts, log)};
        model.setReorderingConfiguration(configuration);

        const auto data = drag({1});
        // Drag actions do not compete as drop actions do: both add to the same data.
        EXPECT_EQ(data->data(QStringLiteral("application/x-test-log")), QByteArrayLiteral("onetwo"));
        // The drag has logged one and two by now, which would mix with the names of the drop
        // actions.
        log.clear();

        EXPECT_EQ(model.canDropMimeData(data.get(), Qt::MoveAction, 3, 0, {}), c.dropped);
        EXPECT_EQ(model.dropMimeData(data.get(), Qt::MoveAction, 3, 0, {}), c.dropped);
        EXPECT_EQ(log, c.asked);
    }
}

} // namespace
