/*
 * Fills a SearchResultsModel in its two ways, with ready item lists and with match positions in an
 * index snapshot, and checks the row texts, the signals sent and the role data. The fixture's
 * store holds the workspaces in the order b, a, C; a test wraps them in rows itself or builds a
 * SearchIndex on the store and passes its snapshot to the model. Where a QAbstractItemModelTester
 * is attached, it runs in Fatal mode, so a signal that disagrees with the row count aborts the
 * run.
 */
#include "app/models/search/SearchResultsModel.h"

#include "../ModelsTestSupport.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"
#include "app/models/search/SearchSnapshot.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest makes a new fixture for each test, so renames, run counts and removals in one test
// don't reach the next.
class SearchResultsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestActionType();
        // b: 5 runs, opened second; a: 1 run, never opened; C: 5 runs, opened last.
        b = Workspace::create(QStringLiteral("b"));
        // Ties with C at 5 runs, so a sort by runs also shows whether equal rows keep the order
        // they came in.
        b->setNumberOfRuns(5);
        b->setLastOpen(AbsoluteTime(100));
        a = Workspace::create(QStringLiteral("a"));
        a->setNumberOfRuns(1);
        a->setLastOpen(std::nullopt);
        // The capital matters: by character code C (67) comes before a (97) and b (98), so a
        // case-sensitive sort would show C, a, b and not a, b, C.
        c = Workspace::create(QStringLiteral("C"));
        c->setNumberOfRuns(5);
        c->setLastOpen(AbsoluteTime(200));
        c->setElements({testAction(QStringLiteral("one")), testAction(QStringLiteral("two"))});
        // Each sorted order differs from this one: by name a, b, C; by runs b, C, a; by last
        // opening C, b, a. A sort that didn't happen is therefore noticed.
        store.setWorkspaces({b, a, c});
    }
    QList<SearchResultItem> workspaceRows() const
    {
        return {SearchResultItem::workspaceRow(b), SearchResultItem::workspaceRow(a), SearchResultItem::workspaceRow(c)};
    }
    // The index must be 0 ("one") or 1 ("two"); an element that isn't an Action would come back as
    // a null pointer.
    ActionPointer resource(int index) const { return std::dynamic_pointer_cast<Action>(c->elements().at(index)); }

    QTemporaryDir folder;
    // Has to stay below folder: members are initialized in the order they are declared, and the
    // path comes from folder.
    WorkspaceStore store {folder.filePath(QStringLiteral("workspaces.json"))};
    WorkspacePointer a, b, c;
};

TEST_F(SearchResultsModelTest, ShowsWorkspacesInTheOrderOfTheSortDescriptor)
{
    const struct
    {
        const char *name;
        std::optional<Sortable::SortDescriptor> descriptor;
        QStringList shown;
    } cases[] = {
        {"none: as found", std::nullopt, {u"b"_s, u"a"_s, u"C"_s}},
        {"by lower-cased name", Sortable::nameSortDescriptor(), {u"a"_s, u"b"_s, u"C"_s}},
        {"most runs first, equal runs as found", Sortable::numberOfRunsSortDescriptor(), {u"b"_s, u"C"_s, u"a"_s}},
        {"last opened first, never opened last", Sortable::lastOpenSortDescriptor(), {u"C"_s, u"b"_s, u"a"_s}},
    };
    // Inside the loop c is the table's case and hides the fixture's workspace; workspaceRows()
    // still uses the workspace.
    for (const auto &c : cases) {
        SearchResultsModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        model.setSortDescriptor(c.descriptor);
        model.setItems(workspaceRows());
        EXPECT_EQ(rowTexts(model), c.shown) << c.name;
        // The update's own order is kept beside the shown one.
        EXPECT_EQ(model.items().at(0).workspace(), b) << c.name;
    }
}

TEST_F(SearchResultsModelTest, MixedRowsKeepTheOrderFoundWhateverTheDescriptor)
{
    SearchResultsModel model;
    model.setSortDescriptor(Sortable::nameSortDescriptor());
    // Sorted by name these would be a, C, two. One resource row among the workspaces is enough for
    // the descriptor to be left aside.
    model.setItems({SearchResultItem::workspaceRow(c), SearchResultItem::resourceRow(resource(1), c),
        SearchResultItem::workspaceRow(a)});
    EXPECT_EQ(rowTexts(model), (QStringList {u"C"_s, u"two"_s, u"a"_s}));
}

TEST_F(SearchResultsModelTest, RearrangingMovesTheSelectionWithItsRow)
{
    SearchResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Keeps its current index as a persistent index, so it follows "a" only if rearrange() moves
    // the model's persistent indexes along with the rows. A plain reset would lose it.
    QItemSelectionModel selection(&model);
    model.setItems(workspaceRows());
    selection.setCurrentIndex(model.index(1), QItemSelectionModel::ClearAndSelect); // "a"

    // A start changes the run count: the rows stay until they are arranged again.
    model.setSortDescriptor(Sortable::numberOfRunsSortDescriptor());
    a->setNumberOfRuns(9);
    EXPECT_EQ(rowTexts(model), (QStringList {u"b"_s, u"a"_s, u"C"_s}));
    // Runs are now a 9, b 5, C 5: "a" goes from row 1 to row 0, b drops to row 1 and C stays at
    // row 2 because the tie keeps its order.
    model.rearrange();
    EXPECT_EQ(rowTexts(model), (QStringList {u"a"_s, u"b"_s, u"C"_s}));
    EXPECT_EQ(selection.currentIndex().row(), 0);
    // The lookup by object has to give the new positions too, not those from before the move.
    EXPECT_EQ(model.row(a.get()), 0);
    EXPECT_EQ(model.row(c.get()), 2);
}

TEST_F(SearchResultsModelTest, AChangedWorkspaceOrResourceIsOneChangedRow)
{
    SearchIndex index(store);
    SearchResultsModel model(&index);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row 0 is a, rows 1 and 2 are the resources of C, and row 3 is C itself, so one rename of C
    // has to reach rows 1 to 3 while row 0 stays quiet.
    model.setItems({SearchResultItem::workspaceRow(a), SearchResultItem::resourceRow(resource(0), c),
        SearchResultItem::resourceRow(resource(1), c), SearchResultItem::workspaceRow(c)});
    // Made after setItems(), so that filling the model doesn't count among the resets expected to
    // be zero at the end.
    ModelSignals seen(model);

    resource(1)->setName(QStringLiteral("zwei"));
    // Each pair is the first and last row of one dataChanged signal.
    EXPECT_EQ(seen.changedRows, (QList<std::pair<int, int>> {{2, 2}}));
    EXPECT_EQ(model.index(2).data().toString(), QStringLiteral("zwei"));

    // A workspace's name is also the line under its resources.
    seen.changedRows.clear();
    c->setName(QStringLiteral("Cee"));
    EXPECT_EQ(seen.changedRows, (QList<std::pair<int, int>> {{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(model.index(1).data(SearchResultsModel::AboutRole).toString(), QStringLiteral("Cee"));

    // A resource not shown, and a workspace not shown, change no row.
    seen.changedRows.clear();
    b->setName(QStringLiteral("bee"));
    EXPECT_TRUE(seen.changedRows.isEmpty());
    // This count isn't cleared between the steps, so the zero covers all three renames.
    EXPECT_EQ(seen.resets, 0);
}

// The rows' changes as the view hears them: "reset", "removed 3-4", "inserted 1-1".
QStringList rowSignals(SearchResultsModel &model, const std::function<void()> &change)
{
    QStringList heard;
    // Its destruction ends the connections when the function returns; without it the lambdas would
    // stay connected and refer to a list that is gone.
    QObject context;
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context, [&heard] { heard.append(u"reset"_s); });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &context, [&heard](const QModelIndex &, int first, int last) {
        heard.append(u"removed %1-%2"_s.arg(first).arg(last));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &context, [&heard](const QModelIndex &, int first, int last) {
        heard.append(u"inserted %1-%2"_s.arg(first).arg(last));
    });
    // Not expected by any case here, but recorded so that a needless update makes the list differ.
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &context, [&heard] { heard.append(u"changed"_s); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, &context, [&heard] { heard.append(u"layout"_s); });
    change();
    return heard;
}

// Matches as the search gives them: workspace indices, then resource indices, in the
// snapshot's lists (b, a, C; one, two).
std::vector<FuzzyMatch> matches(std::initializer_list<qsizetype> indices)
{
    std::vector<FuzzyMatch> list;
    for (const qsizetype index : indices)
        list.push_back({index, 0.0});
    return list;
}

TEST_F(SearchResultsModelTest, ANewListOfTheSameSnapshotChangesOnlyTheStretchThatDiffers)
{
    using Matches = std::vector<FuzzyMatch>;
    // Row numbers count through one list, workspaces first and resources after them. For "rows
    // taken from the middle" the rows go from b, a, C, two to b, two: the first and the last row
    // match, and what lies between, rows 1 to 2, is removed. With no common row at either end the
    // answer is a reset, as for b, a, C turned into C, a, b, although "a" keeps its place. An
    // empty new list is a plain removal.
    const struct
    {
        const char *name;
        Matches workspacesBefore, resourcesBefore, workspaces, resources;
        QStringList heard;
        QStringList shown;
    } cases[] = {
        {"the same rows change nothing", matches({0, 1, 2}), matches({0, 1}), matches({0, 1, 2}), matches({0, 1}),
            {}, {u"b"_s, u"a"_s, u"C"_s, u"one"_s, u"two"_s}},
        {"fewer rows at the end are removed", matches({0, 1, 2}), matches({0, 1}), matches({0, 1, 2}), {},
            {u"removed 3-4"_s}, {u"b"_s, u"a"_s, u"C"_s}},
        {"more rows at the end are inserted", matches({2}), {}, matches({2}), matches({0, 1}),
            {u"inserted 1-2"_s}, {u"C"_s, u"one"_s, u"two"_s}},
        {"rows taken from the middle are removed", matches({0, 1, 2}), matches({1}), matches({0}), matches({1}),
            {u"removed 1-2"_s}, {u"b"_s, u"two"_s}},
        {"a row replaced in the middle is removed and inserted", matches({0, 1}), matches({1}), matches({0, 2}),
            matches({1}), {u"removed 1-1"_s, u"inserted 1-1"_s}, {u"b"_s, u"C"_s, u"two"_s}},
        {"rows new from the first to the last are a reset", matches({0, 1}), {}, matches({2}), matches({0}),
            {u"reset"_s}, {u"C"_s, u"one"_s}},
        {"rows in another order are a reset", matches({0, 1, 2}), {}, matches({2, 1, 0}), {},
            {u"reset"_s}, {u"C"_s, u"a"_s, u"b"_s}},
        {"no rows after some are removed", matches({0}), matches({0}), {}, {}, {u"removed 0-1"_s}, {}},
    };
    SearchIndex index(store);
    for (const auto &c : cases) {
        SearchResultsModel model(&index);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // The first fill happens outside rowSignals(), so only the signals of the second one are
        // compared.
        model.setMatches(index.snapshot(), c.workspacesBefore, c.resourcesBefore);
        EXPECT_EQ(rowSignals(model, [&] { model.setMatches(index.snapshot(), c.workspaces, c.resources); }), c.heard)
            << c.name;
        EXPECT_EQ(rowTexts(model), c.shown) << c.name;
        // The item list has to shrink and grow with the rows the view is told about.
        EXPECT_EQ(model.items().size(), c.shown.size()) << c.name;
    }
}

TEST_F(SearchResultsModelTest, RowsOfAnotherSnapshotOrOfOtherItemsAreAReset)
{
    SearchIndex index(store);
    SearchResultsModel model(&index);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setMatches(index.snapshot(), matches({0, 1, 2}), {});
    const std::shared_ptr<const SearchSnapshot> shown = index.snapshot();

    // The index moves on; the shown rows keep their objects, the same positions in the new
    // snapshot are other workspaces.
    store.remove(*b);
    EXPECT_EQ(rowTexts(model), (QStringList {u"b"_s, u"a"_s, u"C"_s}));
    EXPECT_EQ(model.item(0)->workspace(), b);
    // In the new snapshot 0 is "a" and 1 is C, while in the old one 0 was b and 1 was "a".
    // Comparing positions alone would take this for the removal of row 2 and leave b and "a" on
    // screen.
    EXPECT_EQ(rowSignals(model, [&] { model.setMatches(index.snapshot(), matches({0, 1}), {}); }),
        (QStringList {u"reset"_s}));
    EXPECT_EQ(rowTexts(model), (QStringList {u"a"_s, u"C"_s}));

    EXPECT_EQ(rowSignals(model, [&] { model.setItems({SearchResultItem::workspaceRow(a)}); }),
        (QStringList {u"reset"_s}));
    // The very same list again is still a reset: item lists aren't compared with what is shown,
    // unlike matches of one snapshot.
    EXPECT_EQ(rowSignals(model, [&] { model.setItems({SearchResultItem::workspaceRow(a)}); }),
        (QStringList {u"reset"_s}));
    // Shows the snapshot's workspaces without any matches; the rows before came from an item list,
    // so nothing is compared here either.
    EXPECT_EQ(rowSignals(model, [&] { model.setWorkspaces(index.snapshot()); }), (QStringList {u"reset"_s}));
    EXPECT_EQ(rowTexts(model), (QStringList {u"a"_s, u"C"_s}));
}

TEST_F(SearchResultsModelTest, RowsTellTheirKindNameLineAndAccessibleText)
{
    SearchResultsModel model;
    model.setItems({SearchResultItem::workspaceRow(c), SearchResultItem::resourceRow(resource(0), c)});
    const QModelIndex workspace = model.index(0);
    // From here on this name hides the fixture's resource(int), so the rows are built before it.
    const QModelIndex resource = model.index(1);
    EXPECT_EQ(workspace.data(SearchResultsModel::KindRole).toInt(), int(SearchResultsModel::RowKind::workspace));
    EXPECT_EQ(resource.data(SearchResultsModel::KindRole).toInt(), int(SearchResultsModel::RowKind::resource));
    // The second line depends on the kind: a workspace counts its elements, a resource names the
    // workspace it belongs to.
    EXPECT_EQ(workspace.data(SearchResultsModel::AboutRole).toString(), QStringLiteral("2 resources"));
    EXPECT_EQ(resource.data(SearchResultsModel::AboutRole).toString(), QStringLiteral("C"));
    EXPECT_EQ(resource.data(SearchResultsModel::IdentifierRole).toString(), QStringLiteral("one"));
    EXPECT_EQ(workspace.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Workspace C"));
    EXPECT_EQ(resource.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Resource one in C"));
    EXPECT_FALSE(workspace.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(resource.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(model.roleNames().value(SearchResultsModel::AboutRole), QByteArray("about"));
}

} // namespace
