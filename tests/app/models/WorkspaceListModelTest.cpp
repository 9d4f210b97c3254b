/*
 * Checks that a list model over a WorkspaceStore stays in step with it, both when the store's list
 * is replaced and when a single workspace is edited, and that drops on the model change the store.
 * The tests fill the store, build the models on it, change the store, a workspace or the model,
 * and then compare row texts, recorded signals and persistent indexes. The fixture ties one
 * workspace object to each letter, so a new list spelled with known letters holds the very same
 * objects in another order. QAbstractItemModelTester runs in Fatal mode where rows change under
 * test, so a row signal that breaks Qt's rules ends the run.
 */
#include "app/models/WorkspaceListModel.h"

#include "ModelsTestSupport.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/RowDrag.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Filter = WorkspaceListModel::Filter;

class WorkspaceListModelTest : public ::testing::Test
{
protected:
    // A store of workspaces named by the letters, not loaded (nothing is written).
    void fill(const char *names)
    {
        QList<WorkspacePointer> list;
        for (const QString &name : letters(names))
            list.append(named(name));
        // Because the pointers come through named(), filling again with letters already known puts
        // the same objects back, flags and edits included. Clear byName first to start with new
        // ones.
        store.setWorkspaces(list);
    }
    WorkspacePointer named(const QString &name)
    {
        // operator[] inserts a null pointer for an unknown name, and the reference lets the
        // assignment below fill that slot. The key stays as first given: a workspace renamed later
        // is still found under its old letter.
        WorkspacePointer &workspace = byName[name];
        if (!workspace)
            workspace = Workspace::create(name);
        return workspace;
    }
    // Spells a list without touching the store. After fill("abcdef"), list("xabcdef") holds one
    // new object and the six already in the store.
    QList<WorkspacePointer> list(const char *names)
    {
        QList<WorkspacePointer> result;
        for (const QString &name : letters(names))
            result.append(named(name));
        return result;
    }
    // The expected rows, taken from the store's own order. It uses the model's accepts(), so it
    // proves order and completeness; what a filter lets through is checked with literal letters in
    // the flags test.
    QStringList storeNames(Filter filter) const
    {
        QStringList names;
        for (const WorkspacePointer &workspace : store.workspaces()) {
            if (WorkspaceListModel::accepts(filter, *workspace))
                names.append(workspace->name());
        }
        return names;
    }

    // Declared before the store, whose initializer asks it for a path; destruction runs the other
    // way round, so the store is gone before the directory is removed.
    QTemporaryDir folder;
    WorkspaceStore store {folder.filePath(QStringLiteral("workspaces.json"))};
    QHash<QString, WorkspacePointer> byName;
};

TEST_F(WorkspaceListModelTest, FollowsEveryNewListRowByRowAndKeepsTheSelection)
{
    const struct
    {
        const char *after;
        // Set where moving a single row explains the whole change, as in "bcdefa", where a goes
        // from the first place to the last. It is checked under Filter::all only.
        bool oneMove;
    } cases[] = {
        {"xabcdef", false}, // inserted first
        {"abcxydef", false}, // inserted in the middle
        {"abcdefx", false}, // appended
        {"acdef", false}, // one removed
        {"adf", false}, // removed apart
        {"bcdefa", true}, // first to last
        {"fabcde", true}, // last to first
        {"abdcef", true}, // neighbours swapped
        {"fedcba", false}, // reversed
        {"xbfdy", false}, // removed, moved and inserted at once
        {"", false},
    };
    for (const Filter filter : {Filter::all, Filter::active}) {
        for (const auto &c : cases) {
            // New objects for each case, so that no archived flag or other state is carried over
            // from the one before.
            byName.clear();
            fill("abcdef");
            // Archived workspaces are not rows of the active list, wherever they move.
            named(QStringLiteral("b"))->setIsArchived(true);
            named(QStringLiteral("e"))->setIsArchived(true);
            WorkspaceListModel model(store, filter);
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            ModelSignals seen(model);
            // d stands at row 3 under Filter::all and at row 2 under Filter::active, where a, c, d
            // and f are left. Like a view's selection, a persistent index follows its row only if
            // the model reports the change properly.
            const QPersistentModelIndex selected = model.index(model.row(*named(QStringLiteral("d"))));

            store.setWorkspaces(list(c.after));

            const QString context = QString::fromLatin1(c.after) + QStringLiteral(" filter ") + QString::number(int(filter));
            // For "xbfdy" under Filter::active this expects x, f, d, y: b is the same object as
            // before and is still archived.
            EXPECT_EQ(rowTexts(model), storeNames(filter)) << qPrintable(context);
            // A reset would also give the right texts, but it invalidates persistent indexes and
            // so loses the selection.
            EXPECT_EQ(seen.resets, 0) << qPrintable(context);
            if (QByteArray(c.after).contains('d')) {
                EXPECT_EQ(selected.data().toString(), QStringLiteral("d")) << qPrintable(context);
            } else {
                EXPECT_FALSE(selected.isValid()) << qPrintable(context);
            }
            if (c.oneMove && filter == Filter::all) {
                EXPECT_EQ(seen.moves, 1) << qPrintable(context);
                // The move has to be told as a row move, not wrapped in a layout change.
                EXPECT_EQ(seen.layouts, 0) << qPrintable(context);
            }
        }
    }
}

TEST_F(WorkspaceListModelTest, FlagsMoveWorkspacesBetweenTheFilteredListsAndEditsChangeOneRow)
{
    fill("abc");
    // Set before the models are built, so c is a template from their first reading on.
    named(QStringLiteral("c"))->setIsTemplate(true);
    WorkspaceListModel active(store, Filter::active);
    WorkspaceListModel archived(store, Filter::archived);
    WorkspaceListModel templates(store, Filter::templates);
    QAbstractItemModelTester t1(&active, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t2(&archived, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester t3(&templates, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(rowTexts(active), letters("ab"));
    EXPECT_EQ(rowTexts(templates), letters("c"));

    // b starts at row 1 and has to slide to row 0 once a leaves the active list.
    const QPersistentModelIndex b = active.index(1);
    named(QStringLiteral("a"))->setIsArchived(true);
    EXPECT_EQ(rowTexts(active), letters("b"));
    EXPECT_EQ(rowTexts(archived), letters("a"));
    EXPECT_EQ(b.row(), 0);
    named(QStringLiteral("c"))->setIsTemplate(false);
    // c enters after b because the filtered list keeps the store's order.
    EXPECT_EQ(rowTexts(active), letters("bc"));
    EXPECT_EQ(rowTexts(templates), QStringList());

    // Recording starts only here, so the insertions and removals above are not among the signals
    // checked below.
    ModelSignals seen(active);
    named(QStringLiteral("c"))->setName(QStringLiteral("renamed"));
    EXPECT_EQ(rowTexts(active), (QStringList {QStringLiteral("b"), QStringLiteral("renamed")}));
    // One signal for row 1 alone, the row of c; b at row 0 is not reported.
    EXPECT_EQ(seen.changedRows, (QList<std::pair<int, int>> {{1, 1}}));
    EXPECT_TRUE(seen.changedRoles.contains(Qt::DisplayRole));
    EXPECT_TRUE(seen.changedRoles.contains(WorkspaceListModel::NameRole));
    EXPECT_EQ(seen.resets, 0);

    // An edit through the model reaches the workspace.
    EXPECT_TRUE(active.setData(active.index(0), QStringLiteral("bee")));
    // The letter still finds the workspace, since byName is keyed by the first name and not the
    // present one.
    EXPECT_EQ(named(QStringLiteral("b"))->name(), QStringLiteral("bee"));
    EXPECT_EQ(active.index(0).data(WorkspaceListModel::IdentifierRole).toString(), named(QStringLiteral("b"))->id());
    EXPECT_EQ(active.roleNames().value(WorkspaceListModel::IsArchivedRole), QByteArrayLiteral("isArchived"));
}

// Unlike a new list given through setWorkspaces(), a load is told as a single reset.
TEST_F(WorkspaceListModelTest, ALoadResetsTheRows)
{
    fill("ab");
    WorkspaceListModel model(store);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelSignals seen(model);
    store.load(); // no file: no workspaces
    EXPECT_EQ(seen.resets, 1);
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(WorkspaceListModelTest, DroppedWorkspaceRowsMoveInTheStoreOrder)
{
    const struct
    {
        const char *dragged;
        // The place to insert at, counted in the rows before the move, with -1 for the end. For a
        // dropped at 2 in abc, that is in front of c, which gives bac; 1 and 2 are the two edges
        // of b itself, so b stays where it is.
        int row;
        Qt::DropAction action;
        const char *after;
    } cases[] = {
        {"b", 1, Qt::MoveAction, "abc"}, // between the first and the second
        {"b", 2, Qt::MoveAction, "abc"}, // between the second and the third
        {"b", 3, Qt::MoveAction, "acb"}, // below the last
        {"b", -1, Qt::MoveAction, "acb"}, // after the last
        {"a", 2, Qt::MoveAction, "bac"}, // the first below the second
        {"c", 0, Qt::MoveAction, "cab"},
        {"ac", 1, Qt::MoveAction, "acb"}, // several, before the first row left
    };
    for (const auto &c : cases) {
        byName.clear();
        fill("abc");
        WorkspaceListModel model(store);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QModelIndexList indexes;
        for (const QString &name : letters(c.dragged))
            indexes.append(model.index(model.row(*named(name))));
        // mimeData() hands over a new object that the caller owns.
        std::unique_ptr<QMimeData> data(model.mimeData(indexes));
        ASSERT_TRUE(data);
        // An empty parent with a row means a drop between rows; an index as parent with row and
        // column -1, as further down, means a drop on that row.
        ASSERT_TRUE(model.canDropMimeData(data.get(), c.action, c.row, 0, {})) << c.dragged << c.row;
        EXPECT_TRUE(model.dropMimeData(data.get(), c.action, c.row, 0, {}));
        EXPECT_EQ(rowTexts(model), letters(c.after)) << c.dragged << " to " << c.row;
        // Workspace rows are not taken on a row.
        EXPECT_FALSE(model.canDropMimeData(data.get(), c.action, -1, -1, model.index(0)));
    }

    // A copy goes where it is dropped and keeps the original; in the filtered list the
    // position is the store's place of the workspace shown at the row.
    byName.clear();
    fill("abc");
    named(QStringLiteral("b"))->setIsArchived(true);
    WorkspaceListModel active(store, Filter::active);
    // With b archived the active rows are a and c, so row 1 is c, although c is third in the
    // store.
    std::unique_ptr<QMimeData> data(active.mimeData({active.index(1)}));
    EXPECT_EQ(data->text(), QStringLiteral("quillary://start/") + named(QStringLiteral("c"))->id());
    EXPECT_TRUE(active.dropMimeData(data.get(), Qt::CopyAction, 0, 0, {}));
    // The archived b still counts under Filter::all, and the copy has the same name as its
    // original, hence two c.
    EXPECT_EQ(storeNames(Filter::all), letters("cabc"));
    // The names alone cannot tell the copy from the original; the object at the front has to be a
    // new one.
    EXPECT_NE(store.workspaces().first(), named(QStringLiteral("c")));
}

TEST_F(WorkspaceListModelTest, ElementRowsDroppedOnAWorkspaceMoveOrCopyToItsEnd)
{
    fill("ab");
    const WorkspacePointer a = named(QStringLiteral("a"));
    const WorkspacePointer b = named(QStringLiteral("b"));
    // The text given to testAction() serves as both id and name in the checks below.
    a->setElements({testAction(QStringLiteral("r1")), testAction(QStringLiteral("r2"))});
    b->setElements({testAction(QStringLiteral("r3"))});
    WorkspaceListModel model(store);

    QMimeData data;
    // The payload names the source workspace and the ids of the dragged rows. It is dropped twice,
    // first as a copy and then as a move, which works because the copy leaves r1 in a.
    RowDrag::setElementRows(data, {a->id(), {QStringLiteral("r1")}});
    EXPECT_FALSE(model.canDropMimeData(&data, Qt::MoveAction, 1, 0, {})); // between rows
    ASSERT_TRUE(model.canDropMimeData(&data, Qt::CopyAction, -1, -1, model.index(1)));
    EXPECT_TRUE(model.dropMimeData(&data, Qt::CopyAction, -1, -1, model.index(1)));
    ASSERT_EQ(b->elements().size(), 2);
    // The copy gets an id of its own, so it cannot be mistaken for r1.
    EXPECT_NE(b->elements().last()->id(), QStringLiteral("r1"));
    EXPECT_EQ(a->elements().size(), 2);

    EXPECT_TRUE(model.dropMimeData(&data, Qt::MoveAction, -1, -1, model.index(1)));
    EXPECT_EQ(a->elements().size(), 1);
    EXPECT_EQ(b->elements().last()->id(), QStringLiteral("r1"));
    // The moved resource must point to its new workspace, not to the one it came from.
    EXPECT_EQ(b->elements().last()->workspace(), b.get());

    // The copy keeps its name; a move keeps the very resource.
    EXPECT_EQ(qobject_cast<Action *>(b->elements().at(1).get())->name(), QStringLiteral("r1"));

    // Separators have no place on a workspace row: a drag that begins with one is refused,
    // and those among dragged resources stay where they are.
    const auto separator = std::make_shared<Separator>(QStringLiteral("Section"));
    // After the move a holds r2 alone, so this makes it the separator followed by r2.
    a->setElements({separator, a->elements().at(0)});
    ASSERT_EQ(a->elements().at(1)->id(), QStringLiteral("r2"));
    EXPECT_FALSE(model.mimeTypes().contains(RowDrag::separatorRowsType()));
    for (const Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction}) {
        QMimeData separators;
        RowDrag::setElementRows(separators, {a->id(), {separator->id(), QStringLiteral("r2")}, true});
        EXPECT_FALSE(model.canDropMimeData(&separators, action, -1, -1, model.index(1)));
        EXPECT_FALSE(model.dropMimeData(&separators, action, -1, -1, model.index(1)));
    }
    // Still r3, the copy and r1: the refused drops changed nothing.
    EXPECT_EQ(b->elements().size(), 3);
    QMimeData mixed;
    RowDrag::setElementRows(mixed, {a->id(), {QStringLiteral("r2"), separator->id()}});
    ASSERT_TRUE(model.canDropMimeData(&mixed, Qt::MoveAction, -1, -1, model.index(1)));
    EXPECT_TRUE(model.dropMimeData(&mixed, Qt::MoveAction, -1, -1, model.index(1)));
    // Only r2 leaves. The separator named in the same drag remains as the one element of a.
    EXPECT_EQ(a->elements(), QList<WorkspaceElementPointer> {separator});
    EXPECT_EQ(b->elements().last()->id(), QStringLiteral("r2"));
    EXPECT_EQ(b->elements().size(), 4);

    // Rows from another process, or of a workspace gone, are not taken.
    QJsonObject foreign = QJsonDocument::fromJson(data.data(RowDrag::elementRowsType())).object();
    // A valid payload with only this field changed, so the refusal can come from nothing else.
    foreign.insert(QStringLiteral("process"), -7);
    QMimeData other;
    other.setData(RowDrag::elementRowsType(), QJsonDocument(foreign).toJson());
    EXPECT_FALSE(model.canDropMimeData(&other, Qt::MoveAction, -1, -1, model.index(0)));
    QMimeData gone;
    // r2 does exist, in b by now, but the rows are looked for in the workspace the payload names.
    RowDrag::setElementRows(gone, {QStringLiteral("no such workspace"), {QStringLiteral("r2")}});
    EXPECT_FALSE(model.dropMimeData(&gone, Qt::MoveAction, -1, -1, model.index(0)));
}

// A view or a caller may ask about an index the model no longer holds (a row removed since) or
// never held (another model's, or none): the answer is empty, and nothing is logged for it.
TEST_F(WorkspaceListModelTest, IndexesNotOfItsRowsAnswerNothingAndLogNothing)
{
    fill("abc");
    WorkspaceListModel model(store);
    WorkspaceListModel other(store);
    // A plain index, not a persistent one: it keeps row 2 after c is gone, which is just the stale
    // case wanted here.
    const QModelIndex stale = model.index(2);
    store.setWorkspaces(list("ab"));
    int warnings = 0;
    // A message handler is a plain function pointer, so the lambda can capture nothing and reaches
    // the count through this static. It is pointed at the local variable anew in each run.
    static int *counter = nullptr;
    counter = &warnings;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
              // Counts warnings and anything graver; debug and info messages are let pass.
              if (type != QtDebugMsg && type != QtInfoMsg)
                  ++*counter;
          });

    const struct
    {
        const char *name;
        QModelIndex index;
    } cases[] = {
        {"no index", QModelIndex()},
        {"a removed row", stale},
        {"another model's row", other.index(0)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(model.workspace(c.index), nullptr) << c.name;
        EXPECT_FALSE(model.data(c.index).isValid()) << c.name;
    }
    // Put back before the count goes out of scope, since the handler writes to it. The checks in
    // the loop are EXPECTs, which do not leave the test early and skip this.
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, 0);
}

} // namespace
