/*
 * Checks that the list model mirrors a workspace's elements, through replaced lists, edits of
 * single elements and drag and drop. The fixture turns letters into elements, a workspace holds
 * them, and the model under test shows that workspace. Changes enter either through the workspace
 * and its elements or through the model's own editing and drop calls, and the tests compare both
 * sides afterwards. A model tester runs beside the models being changed and aborts the run when
 * their signals and rows disagree.
 */
#include "app/models/ResourceListModel.h"

#include "ModelsTestSupport.h"
#include "app/model/WorkspaceStore.h"
#include "app/models/RowDrag.h"

#include <QMimeData>
#include <QPersistentModelIndex>
#include <QTemporaryDir>

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Hands out one element for each name, so a letter used in two lists stands for the same object
// until the cache is cleared. Tests rely on this to tell a moved element from a new one.
class ResourceListModelTest : public ::testing::Test
{
protected:
    // The name must not be empty, as its first character picks the type: "B" gives a separator,
    // "b" an action.
    WorkspaceElementPointer named(const QString &name)
    {
        // Looking up a new name inserts an empty pointer, and assigning through the reference
        // fills the cache. Nothing may add to the hash while the reference is in use.
        WorkspaceElementPointer &element = byName[name];
        if (!element) {
            // Upper case: a separator.
            if (name.at(0).isUpper())
                element = std::make_shared<Separator>(name);
            else
                element = testAction(name);
        }
        return element;
    }
    QList<WorkspaceElementPointer> list(const char *names)
    {
        QList<WorkspaceElementPointer> result;
        for (const QString &name : letters(names))
            result.append(named(name));
        return result;
    }

    // Shares ownership, so an element outlives its removal from a workspace. The key stays the
    // first name even when the element is renamed.
    QHash<QString, WorkspaceElementPointer> byName;
};

// Each case starts from "aBcdef" and replaces the whole list at once. The model must reach the new
// order without a reset, since a reset would drop the views' selection.
TEST_F(ResourceListModelTest, FollowsEveryNewListOfElementsRowByRowAndKeepsTheSelection)
{
    const struct
    {
        const char *after;
        // True where moving a single row is enough: "Bcdefa" takes a from the first row to the
        // last. False only means that the kind of signal is not checked.
        bool oneMove;
    } cases[] = {
        {"xaBcdef", false},
        {"aBcxyZdef", false},
        {"acdef", false},
        {"aBcdf", false},
        {"Bcdefa", true},
        {"faBcde", true},
        {"fedcBa", false},
        {"xBfdy", false},
        {"", false},
    };
    for (const auto &c : cases) {
        // New elements for each case, so none is still tied to the previous case's workspace.
        byName.clear();
        const WorkspacePointer workspace = Workspace::create(QStringLiteral("w"));
        workspace->setElements(list("aBcdef"));
        ResourceListModel model;
        model.setWorkspace(workspace);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Attached after the workspace is set, so the first fill does not count as a reset.
        ModelSignals seen(model);
        // Stands in for a view's selection: row 3 is d, and the index follows that row only if the
        // model announces its changes properly.
        const QPersistentModelIndex selected = model.index(3);

        workspace->setElements(list(c.after));

        EXPECT_EQ(rowTexts(model), letters(c.after)) << c.after;
        EXPECT_EQ(seen.resets, 0) << c.after;
        // Of these cases only the empty list lacks d, and there the index must become invalid.
        if (QByteArray(c.after).contains('d'))
            EXPECT_EQ(selected.data().toString(), QStringLiteral("d")) << c.after;
        else
            EXPECT_FALSE(selected.isValid()) << c.after;
        // The move has to arrive as one row move, not as a general layout change.
        if (c.oneMove) {
            EXPECT_EQ(seen.moves, 1) << c.after;
            EXPECT_EQ(seen.layouts, 0) << c.after;
        }
    }
}

// Edits reach the row from both sides: through the element itself, and through the model's
// setData, which must write back to the element.
TEST_F(ResourceListModelTest, RolesFollowEditsOfOneRow)
{
    const WorkspacePointer workspace = Workspace::create(QStringLiteral("w"));
    workspace->setElements(list("aBc"));
    ResourceListModel model;
    model.setWorkspace(workspace);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ModelSignals seen(model);

    // The cast holds because a lower case name makes an action. The raw pointer stays valid after
    // the removal below, as the fixture's cache still owns the element.
    auto *c = static_cast<Action *>(named(QStringLiteral("c")).get());
    c->setIsEnabled(false);
    // The element c sits in row 2, so the changed range starts and ends there.
    EXPECT_EQ(seen.changedRows, (QList<std::pair<int, int>> {{2, 2}}));
    EXPECT_EQ(seen.changedRoles, QList<int> {ResourceListModel::IsEnabledRole});
    EXPECT_FALSE(model.index(2).data(ResourceListModel::IsEnabledRole).toBool());

    // Rows are named for screen readers; an untitled separator too.
    EXPECT_EQ(model.index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("a"));
    EXPECT_TRUE(model.setData(model.index(1), QString()));
    EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Separator"));
    EXPECT_TRUE(model.setData(model.index(1), QStringLiteral("Section")));
    EXPECT_EQ(model.index(1).data(Qt::AccessibleTextRole).toString(), QStringLiteral("Section"));
    // The cache still finds the separator under "B", although its title is now "Section".
    EXPECT_EQ(static_cast<Separator *>(named(QStringLiteral("B")).get())->title(), QStringLiteral("Section"));
    EXPECT_EQ(seen.changedRows.last(), (std::pair<int, int> {1, 1}));
    EXPECT_TRUE(model.index(1).data(ResourceListModel::IsSeparatorRole).toBool());
    EXPECT_FALSE(model.index(1).data(ResourceListModel::KindRole).isValid());
    EXPECT_EQ(model.index(0).data(ResourceListModel::KindRole).toString(), TestActionType::kindIdentifier());
    EXPECT_EQ(model.roleNames().value(ResourceListModel::KindRole), QByteArrayLiteral("kind"));
    EXPECT_EQ(seen.resets, 0);

    // An element out of the list no longer changes a row.
    workspace->removeElement(*c);
    // Cleared after the removal, so that only signals caused by the rename are looked at.
    seen.changedRows.clear();
    c->setName(QStringLiteral("gone"));
    EXPECT_TRUE(seen.changedRows.isEmpty());
}

// Two models share one store, which lets a drop in one find elements that belong to the other's
// workspace. The steps build on each other: each expected order is the starting point of the next
// drop.
TEST_F(ResourceListModelTest, DroppedRowsReorderMoveBetweenWorkspacesOrCopy)
{
    QTemporaryDir folder;
    // The folder is declared first so that it is removed only after the store is gone.
    WorkspaceStore store(folder.filePath(QStringLiteral("workspaces.json")));
    const WorkspacePointer first = Workspace::create(QStringLiteral("first"));
    const WorkspacePointer second = Workspace::create(QStringLiteral("second"));
    first->setElements(list("abcd"));
    second->setElements(list("xy"));
    store.setWorkspaces({first, second});
    ResourceListModel model(&store);
    model.setWorkspace(first);
    ResourceListModel other(&store);
    other.setWorkspace(second);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester otherTester(&other, QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Asks before dropping, as a view does, and skips the drop when refused. The invalid parent
    // means a place between rows, with -1 standing for the end.
    const auto drop = [](ResourceListModel &target, QMimeData *data, Qt::DropAction action, int row) {
        return target.canDropMimeData(data, action, row, 0, {}) && target.dropMimeData(data, action, row, 0, {});
    };
    // The caller owns the returned data, and the drop only borrows it, so one drag can be dropped
    // several times.
    std::unique_ptr<QMimeData> a(model.mimeData({model.index(0)}));
    EXPECT_EQ(a->urls().value(0).toString(), QStringLiteral("quillary://start/a"));
    EXPECT_TRUE(drop(model, a.get(), Qt::MoveAction, 3)); // between c and d
    EXPECT_EQ(rowTexts(model), letters("bcad"));
    // The rows are passed as d, then b, yet they land as b, d: list order counts, not the order of
    // selection.
    std::unique_ptr<QMimeData> bd(model.mimeData({model.index(3), model.index(0)}));
    EXPECT_TRUE(drop(model, bd.get(), Qt::MoveAction, 0));
    EXPECT_EQ(rowTexts(model), letters("bdca"));
    // The same data still means b and d after they moved to rows 0 and 1, so a drag is tied to its
    // elements and not to row numbers.
    EXPECT_TRUE(drop(model, bd.get(), Qt::MoveAction, -1));
    EXPECT_EQ(rowTexts(model), letters("cabd"));

    // Into another workspace: out of this one.
    EXPECT_TRUE(drop(other, bd.get(), Qt::MoveAction, 1));
    EXPECT_EQ(rowTexts(other), letters("xbdy"));
    EXPECT_EQ(rowTexts(model), letters("ca"));
    // The element itself must know its new workspace, not just appear in that list.
    EXPECT_EQ(named(QStringLiteral("b"))->workspace(), second.get());

    // A copy keeps the original and is named as a copy.
    std::unique_ptr<QMimeData> c(model.mimeData({model.index(0)}));
    EXPECT_TRUE(drop(other, c.get(), Qt::CopyAction, 0));
    EXPECT_EQ(rowTexts(other), (QStringList {u"c (Copy)"_s, u"x"_s, u"b"_s, u"d"_s, u"y"_s}));
    EXPECT_EQ(rowTexts(model), letters("ca"));
    // A copy sharing the identifier of its original could not be told apart from it.
    EXPECT_NE(other.index(0).data(ResourceListModel::IdentifierRole).toString(), QStringLiteral("c"));

    // Without the store, only the shown workspace's own rows are taken; on a row, nothing.
    ResourceListModel alone;
    alone.setWorkspace(first);
    // Row 1 is x, because the copy of c now takes row 0.
    std::unique_ptr<QMimeData> x(other.mimeData({other.index(1)}));
    EXPECT_FALSE(alone.canDropMimeData(x.get(), Qt::MoveAction, 0, 0, {}));
    EXPECT_TRUE(alone.canDropMimeData(c.get(), Qt::MoveAction, 0, 0, {}));
    // Row and column -1 with a valid parent is how Qt reports a drop onto an item.
    EXPECT_FALSE(model.canDropMimeData(c.get(), Qt::MoveAction, -1, -1, model.index(0)));
}

// Copy drags within one list: each resource leaves a copy named "<name> (Copy)" at the drop
// position and stays where it was; a separator is moved, never copied.
TEST_F(ResourceListModelTest, ACopyDragCopiesResourcesAsCopiesAndMovesSeparators)
{
    const struct
    {
        const char *dragged; // the letters of the dragged rows
        // Counted in the list before the drop: B dropped at 4 in "aBcd" ends up last, in row 3,
        // once its old row is gone. -1 appends.
        int row;
        // With "aB" at 4, a stays in front and its copy lands after d, followed by B itself, so
        // the dragged order is kept across copies and moves.
        QStringList after;
    } cases[] = {
        {"a", 3, {u"a"_s, u"B"_s, u"c"_s, u"a (Copy)"_s, u"d"_s}},
        {"c", -1, {u"a"_s, u"B"_s, u"c"_s, u"d"_s, u"c (Copy)"_s}},
        {"d", 0, {u"d (Copy)"_s, u"a"_s, u"B"_s, u"c"_s, u"d"_s}},
        {"B", 4, {u"a"_s, u"c"_s, u"d"_s, u"B"_s}},
        {"B", 0, {u"B"_s, u"a"_s, u"c"_s, u"d"_s}},
        {"aB", 4, {u"a"_s, u"c"_s, u"d"_s, u"a (Copy)"_s, u"B"_s}},
        {"Bc", 0, {u"B"_s, u"c (Copy)"_s, u"a"_s, u"c"_s, u"d"_s}},
    };
    for (const auto &c : cases) {
        byName.clear();
        const WorkspacePointer workspace = Workspace::create(QStringLiteral("w"));
        workspace->setElements(list("aBcd"));
        ResourceListModel model;
        model.setWorkspace(workspace);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QModelIndexList indexes;
        // Finds the row by object, which works because the cache returns the very pointer put in
        // the workspace.
        for (const QString &name : letters(c.dragged))
            indexes.append(model.index(int(workspace->elements().indexOf(named(name)))));
        std::unique_ptr<QMimeData> data(model.mimeData(indexes));
        // A refused drop ends the whole test here, as the checks below would mean nothing without
        // it.
        ASSERT_TRUE(model.canDropMimeData(data.get(), Qt::CopyAction, c.row, 0, {})) << c.dragged;
        ASSERT_TRUE(model.dropMimeData(data.get(), Qt::CopyAction, c.row, 0, {})) << c.dragged;
        EXPECT_EQ(rowTexts(model), c.after) << c.dragged << " to " << c.row;
        // The originals are still the same objects; copies have identifiers of their own.
        QSet<QString> ids;
        // The set swallows duplicates, so its size matches the list's only if no two elements
        // share an identifier.
        for (const WorkspaceElementPointer &element : workspace->elements())
            ids.insert(element->id());
        EXPECT_EQ(ids.size(), workspace->elements().size()) << c.dragged;
        // Compares pointers, so a lookalike put in place of an original would fail.
        for (const QString &name : letters("aBcd"))
            EXPECT_TRUE(workspace->elements().contains(named(name))) << c.dragged << " lost " << name.toStdString();
    }
}

} // namespace
