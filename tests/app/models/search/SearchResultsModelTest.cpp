#include "app/models/search/SearchResultsModel.h"

#include "../ModelsTestSupport.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/search/SearchIndex.h"

#include <QIcon>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SearchResultsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestActionType();
        // b: 5 runs, opened second; a: 1 run, never opened; C: 5 runs, opened last.
        b = Workspace::create(QStringLiteral("b"));
        b->setNumberOfRuns(5);
        b->setLastOpen(AbsoluteTime(100));
        a = Workspace::create(QStringLiteral("a"));
        a->setNumberOfRuns(1);
        a->setLastOpen(std::nullopt);
        c = Workspace::create(QStringLiteral("C"));
        c->setNumberOfRuns(5);
        c->setLastOpen(AbsoluteTime(200));
        c->setElements({testAction(QStringLiteral("one")), testAction(QStringLiteral("two"))});
        store.setWorkspaces({b, a, c});
    }
    QList<SearchResultItem> workspaceRows() const
    {
        return {SearchResultItem::workspaceRow(b), SearchResultItem::workspaceRow(a), SearchResultItem::workspaceRow(c)};
    }
    ActionPointer resource(int index) const { return std::dynamic_pointer_cast<Action>(c->elements().at(index)); }

    QTemporaryDir folder;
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
    model.setItems({SearchResultItem::workspaceRow(c), SearchResultItem::resourceRow(resource(1), c),
        SearchResultItem::workspaceRow(a)});
    EXPECT_EQ(rowTexts(model), (QStringList {u"C"_s, u"two"_s, u"a"_s}));
}

TEST_F(SearchResultsModelTest, RearrangingMovesTheSelectionWithItsRow)
{
    SearchResultsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QItemSelectionModel selection(&model);
    model.setItems(workspaceRows());
    selection.setCurrentIndex(model.index(1), QItemSelectionModel::ClearAndSelect); // "a"

    // A start changes the run count: the rows stay until they are arranged again.
    model.setSortDescriptor(Sortable::numberOfRunsSortDescriptor());
    a->setNumberOfRuns(9);
    EXPECT_EQ(rowTexts(model), (QStringList {u"b"_s, u"a"_s, u"C"_s}));
    model.rearrange();
    EXPECT_EQ(rowTexts(model), (QStringList {u"a"_s, u"b"_s, u"C"_s}));
    EXPECT_EQ(selection.currentIndex().row(), 0);
    EXPECT_EQ(model.row(a.get()), 0);
    EXPECT_EQ(model.row(c.get()), 2);
}

TEST_F(SearchResultsModelTest, AChangedWorkspaceOrResourceIsOneChangedRow)
{
    SearchIndex index(store);
    SearchResultsModel model(&index);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setItems({SearchResultItem::workspaceRow(a), SearchResultItem::resourceRow(resource(0), c),
        SearchResultItem::resourceRow(resource(1), c), SearchResultItem::workspaceRow(c)});
    ModelSignals seen(model);

    resource(1)->setName(QStringLiteral("zwei"));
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
    EXPECT_EQ(seen.resets, 0);
}

TEST_F(SearchResultsModelTest, RowsTellTheirKindNameLineAndAccessibleText)
{
    SearchResultsModel model;
    model.setItems({SearchResultItem::workspaceRow(c), SearchResultItem::resourceRow(resource(0), c)});
    const QModelIndex workspace = model.index(0);
    const QModelIndex resource = model.index(1);
    EXPECT_EQ(workspace.data(SearchResultsModel::KindRole).toInt(), int(SearchResultsModel::RowKind::workspace));
    EXPECT_EQ(resource.data(SearchResultsModel::KindRole).toInt(), int(SearchResultsModel::RowKind::resource));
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
