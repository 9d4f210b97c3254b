/*
 * Tests merging new items and folders into existing ones, which takes two steps. First state()
 * compares the incoming data with the present data and returns records, each with a state and a
 * suggested decision; then merge() carries out the records, whose decisions a test may change in
 * between. MergeController works on one item at a time, ArrayMergeController on a list, and
 * FolderMergeController on folders whose records hold item records of their own. The results are
 * checked for order as well as content, because a merge can also rearrange the collection.
 */
#include "framework/foundation/data/FolderMergeController.h"
#include "tests/framework/foundation/data/MergeTestItems.h"

#include <gtest/gtest.h>

namespace {

using D = MergeDecision;
using S = MergeState;
using Notes = std::vector<Note>;

struct Expected
{
    Note item;
    S state;
    D decision;
};

void expectRecords(const std::vector<MergableItemState<Note>> &records, const std::vector<Expected> &expected)
{
    // Has to be an ASSERT, since the loop indexes both lists by the same position. It ends this
    // helper only, and the calling test goes on.
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].item(), expected[i].item);
        EXPECT_EQ(records[i].state(), expected[i].state);
        EXPECT_EQ(records[i].decision(), expected[i].decision);
    }
}

// Existing A, B; new A2 (A with other content) and C.
class ArrayMergeTest : public ::testing::Test
{
protected:
    const Notes existing {note("A", "one"), note("B", "two")};
    const Notes incoming {note("A", "one, edited"), note("C", "three")};
};

TEST_F(ArrayMergeTest, WithoutDeletingUpdatesAppendsAndFollowsTheNewOrder)
{
    // The standard settings do not report B, which has no counterpart among the new items. The
    // merge puts the items in incoming order, A then C, and lets the unmatched B follow.
    ArrayMergeController<Notes> controller(existing, MergeConfig::standard());
    const auto records = controller.state(incoming);
    expectRecords(
        records, {{note("A", "one, edited"), S::Updated, D::Update}, {note("C", "three"), S::New, D::Append}});
    EXPECT_EQ(controller.items(), existing) << "state() must not change the collection";

    controller.merge(records);
    EXPECT_EQ(controller.items(), (Notes {note("A", "one, edited"), note("C", "three"), note("B", "two")}));
}

TEST_F(ArrayMergeTest, WithDeletingTheUnmatchedExistingItemGoes)
{
    ArrayMergeController<Notes> controller(existing, MergeConfig::standardWithDeleting());
    const auto records = controller.state(incoming);
    // A deletion record comes after the records of the incoming items. It carries the existing
    // item, because there is no new one to go with it.
    expectRecords(records,
        {{note("A", "one, edited"), S::Updated, D::Update}, {note("C", "three"), S::New, D::Append},
            {note("B", "two"), S::Deleted, D::Delete}});
    EXPECT_EQ(records[2].newItem(), std::nullopt);

    controller.merge(records);
    EXPECT_EQ(controller.items(), (Notes {note("A", "one, edited"), note("C", "three")}));
}

TEST_F(ArrayMergeTest, DecisionsChangedToNothingLeaveItemsAsTheyWere)
{
    ArrayMergeController<Notes> controller(existing, MergeConfig::standard());
    // Not const, because the decisions are changed in place before the merge. Declining them keeps
    // A's old content and leaves C out.
    auto records = controller.state(incoming);
    for (auto &record : records)
        record.setDecision(D::Nothing);
    controller.merge(records);
    EXPECT_EQ(controller.items(), existing);
}

TEST_F(ArrayMergeTest, WithoutPreservedOrderAppendedItemsComeLast)
{
    // With both settings off, existing items keep their places and are updated there: B is changed
    // in second position, and C goes to the end although it comes first in the incoming list.
    ArrayMergeController<Notes> controller(existing, MergeConfig {false, false});
    controller.merge(controller.state(Notes {note("C", "three"), note("B", "two, edited"), note("A", "one")}));
    EXPECT_EQ(controller.items(), (Notes {note("A", "one"), note("B", "two, edited"), note("C", "three")}));
}

TEST_F(ArrayMergeTest, AnEmptyNewListReportsDeletionsOnlyWhenDeletingIsOn)
{
    expectRecords(ArrayMergeController<Notes>(existing, MergeConfig::standardWithDeleting()).state({}),
        {{note("A", "one"), S::Deleted, D::Delete}, {note("B", "two"), S::Deleted, D::Delete}});
    EXPECT_TRUE(ArrayMergeController<Notes>(existing, MergeConfig::standard()).state({}).empty());
}

TEST_F(ArrayMergeTest, AnUnchangedItemIsReportedAndLeftAlone)
{
    ArrayMergeController<Notes> controller(existing, MergeConfig::standard());
    const auto records = controller.state(Notes {note("B", "two")});
    expectRecords(records, {{note("B", "two"), S::NotChanged, D::Nothing}});
    controller.merge(records);
    // Nothing as a decision leaves the content alone, but the item still takes part in the
    // ordering: B was in the incoming list, so it moves ahead of A.
    EXPECT_EQ(controller.items(), (Notes {note("B", "two"), note("A", "one")}));
}

TEST(ArrayMergeController, ReorderingNeitherDuplicatesNorDropsElements)
{
    // Two new items stand for one existing element; the existing list holds two equal elements.
    const Notes existing {note("A", "one"), note("B", "two"), note("B", "two")};
    ArrayMergeController<Notes> controller(existing, MergeConfig::standard());
    // Both new items match the first B, which takes the content "2" and moves to the front once.
    // The second B is not matched and keeps "two", so there are still three elements.
    controller.merge(controller.state(Notes {note("B", "2"), note("B", "2")}));
    EXPECT_EQ(controller.items(), (Notes {note("B", "2"), note("A", "one"), note("B", "two")}));
}

TEST(MergeController, CarriesOutOnlyDecisionsTheCurrentStateAllowsExceptDelete)
{
    MergeController<Notes> controller(Notes {note("A", "one"), note("B", "two")});
    // The return value tells whether the decision suits the item's current state; a refused one
    // leaves the collection untouched. C is unknown, A is first unchanged and then updated, and
    // none of these fits the decision asked for.
    EXPECT_FALSE(controller.merge(note("C"), D::Update)) << "a new item cannot update";
    EXPECT_FALSE(controller.merge(note("A", "one"), D::Update)) << "an unchanged item cannot update";
    EXPECT_FALSE(controller.merge(note("A", "one, edited"), D::Append)) << "an updated item cannot be appended";
    EXPECT_EQ(controller.items(), (Notes {note("A", "one"), note("B", "two")}));

    EXPECT_TRUE(controller.merge(note("A", "one"), D::Delete)) << "delete is taken for an unchanged item";
    EXPECT_EQ(controller.items(), (Notes {note("B", "two")}));
    EXPECT_TRUE(controller.merge(note("Z"), D::Delete)) << "delete of something absent is accepted";
    EXPECT_TRUE(controller.merge(note("B", "new"), D::Update));
    EXPECT_TRUE(controller.merge(note("C", "three"), D::Append));
    // Accepted but without effect: C keeps "three" although the item passed in has other content.
    EXPECT_TRUE(controller.merge(note("C", "other"), D::Nothing));
    EXPECT_EQ(controller.items(), (Notes {note("B", "new"), note("C", "three")}));
}

TEST(MergableArrayOperations, WorkOnTheFirstSimilarElement)
{
    // Two elements share the id A, which shows that an operation touches just the first match. The
    // update changes "1" and leaves "3", and the removal then takes the updated one. Removing an
    // id that is not there does nothing.
    Notes notes {note("A", "1"), note("B", "2"), note("A", "3")};
    EXPECT_EQ(findSimilarMergableItem(notes, note("A")), note("A", "1"));
    updateMergableItem(notes, note("A"), note("A", "new"));
    EXPECT_EQ(notes, (Notes {note("A", "new"), note("B", "2"), note("A", "3")}));
    removeMergableItem(notes, note("A"));
    EXPECT_EQ(notes, (Notes {note("B", "2"), note("A", "3")}));
    removeMergableItem(notes, note("Z"));
    EXPECT_EQ(notes.size(), 2u);
    EXPECT_EQ(findSimilarMergableItem(Notes {}, note("A")), std::nullopt);
    // A plain vector has nowhere to keep a timestamp, so there is none to report.
    EXPECT_EQ(mergableTimestamp(notes), std::nullopt);
}

TEST(MergableArray, IsMergedInPlaceAndKeepsItsTimestamp)
{
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // The controller gets the shared pointer, so the merge shows in the caller's own object
    // without reading it back from the controller. The timestamp set on it must survive the change
    // of items.
    auto shared = std::make_shared<MergableArray<Note>>(Notes {note("A", "one"), note("B", "two")});
    shared->setTimestamp(stamp);
    ArrayMergeController<std::shared_ptr<MergableArray<Note>>> controller(shared, MergeConfig::standardWithDeleting());
    controller.merge(
        controller.state(std::make_shared<MergableArray<Note>>(Notes {note("C", "three"), note("A", "1")})));
    EXPECT_EQ(shared->items(), (Notes {note("C", "three"), note("A", "1")}));
    EXPECT_EQ(shared->timestamp(), stamp);
}

// --- Folders --------------------------------------------------------------------------------

Notebook book(const char *id, const char *title, Notes notes)
{
    return Notebook {QString::fromLatin1(id), QString::fromLatin1(title), std::move(notes)};
}

// Returns a reference into the given list, which has to outlive it. Since it is not a void
// function it cannot use ASSERT, so an id without a record throws, which fails the test.
const MergableFolderState<Notebook> &recordOf(const std::vector<MergableFolderState<Notebook>> &records, const char *id)
{
    const auto found = std::ranges::find_if(records, [&](const auto &r) { return r.folder().id == QLatin1String(id); });
    if (found == records.end())
        throw std::runtime_error(std::string("no record for ") + id);
    return *found;
}

class FolderMergeTest : public ::testing::Test
{
protected:
    // Together with the incoming list this covers the four folder states: "work" differs in its
    // items, "home" is the same, "old" exists only here and "new" only there.
    const std::vector<Notebook> existing {
        book("work", "Work", {note("a", "1"), note("b", "2")}),
        book("home", "Home", {note("h", "1")}),
        book("old", "Old", {note("o", "1"), note("p", "2")}),
    };
    const std::vector<Notebook> incoming {
        book("work", "Work", {note("a", "1, edited"), note("c", "3")}),
        book("home", "Home", {note("h", "1")}),
        book("new", "New", {note("x", "1"), note("y", "2")}),
    };
};

TEST_F(FolderMergeTest, ItemsCountAsTheirFolderUnlessTheFolderWasUpdated)
{
    const auto records = FolderMergeController<Notebook>(existing, MergeConfig::standardWithDeleting()).state(incoming);
    // Three incoming folders plus the one to be deleted.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3].folder().id, QStringLiteral("old")) << "deleted folders come last";

    // The title is the same on both sides, so the differing items alone make this folder Updated.
    // It is the one whose item records have mixed states; in the other three the items share the
    // state of their folder.
    const auto &work = recordOf(records, "work");
    EXPECT_EQ(work.state(), S::Updated);
    EXPECT_EQ(work.decision(), D::Update);
    expectRecords(work.itemStates(),
        {{note("a", "1, edited"), S::Updated, D::Update}, {note("c", "3"), S::New, D::Append},
            {note("b", "2"), S::Deleted, D::Delete}});

    const auto &home = recordOf(records, "home");
    EXPECT_EQ(home.state(), S::NotChanged);
    expectRecords(home.itemStates(), {{note("h", "1"), S::NotChanged, D::Nothing}});

    const auto &added = recordOf(records, "new");
    EXPECT_EQ(added.state(), S::New);
    EXPECT_EQ(added.decision(), D::Append);
    expectRecords(added.itemStates(), {{note("x", "1"), S::New, D::Append}, {note("y", "2"), S::New, D::Append}});

    const auto &old = recordOf(records, "old");
    EXPECT_EQ(old.state(), S::Deleted);
    EXPECT_EQ(old.decision(), D::Delete);
    expectRecords(old.itemStates(), {{note("o", "1"), S::Deleted, D::Delete}, {note("p", "2"), S::Deleted, D::Delete}});
}

TEST_F(FolderMergeTest, ADefaultMergeUpdatesAppendsAndDeletesFoldersAndTheirItems)
{
    FolderMergeController<Notebook> controller(existing, MergeConfig::standardWithDeleting());
    // This overload takes the incoming folders directly and carries out the suggested decisions
    // without handing out records.
    controller.merge(incoming);
    EXPECT_EQ(controller.folders(),
        (std::vector<Notebook> {
            book("work", "Work", {note("a", "1, edited"), note("c", "3")}),
            book("home", "Home", {note("h", "1")}),
            book("new", "New", {note("x", "1"), note("y", "2")}),
        }));
}

TEST_F(FolderMergeTest, ANewFolderHoldsOnlyTheItemsDecidedToBeAppended)
{
    FolderMergeController<Notebook> controller(existing, MergeConfig::standard());
    auto records = controller.state(incoming);
    // Searched for here because recordOf returns a const reference, while the decision has to be
    // changed in the record itself. Dereferencing without a check relies on the fixture having
    // this folder.
    auto &added = *std::ranges::find_if(records, [](const auto &r) { return r.folder().id == QLatin1String("new"); });
    added.itemStates()[1].setDecision(D::Nothing);
    controller.merge(records);
    // Only x arrives, although the folder's own decision is still Append. Index 2 follows from the
    // incoming order: work, home, new, with the unmatched "old" behind them.
    EXPECT_EQ(controller.folders().at(2), book("new", "New", {note("x", "1")}));
}

TEST_F(FolderMergeTest, ItemDecisionsInsideAnUpdatedFolderAreCarriedOut)
{
    FolderMergeController<Notebook> controller(existing, MergeConfig::standardWithDeleting());
    auto records = controller.state(incoming);
    auto &work = *std::ranges::find_if(records, [](const auto &r) { return r.folder().id == QLatin1String("work"); });
    // Index 2 is the deletion record of b, which stands after those of the incoming a and c.
    work.itemStates()[2].setDecision(D::Nothing); // keep b after all
    controller.merge(records);
    EXPECT_EQ(
        controller.folders().at(0), book("work", "Work", {note("a", "1, edited"), note("c", "3"), note("b", "2")}));
}

TEST_F(FolderMergeTest, AnUpdatedFolderWhoseItemsAreAllDeclinedStaysAsItWas)
{
    FolderMergeController<Notebook> controller(existing, MergeConfig::standard());
    auto records = controller.state(incoming);
    auto &work = *std::ranges::find_if(records, [](const auto &r) { return r.folder().id == QLatin1String("work"); });
    // The folder's own decision stays Update, but that alone changes nothing: with each item
    // declined, a keeps "1", c is not added and b was not reported for deletion.
    for (auto &item : work.itemStates())
        item.setDecision(D::Nothing);
    controller.merge(records);
    EXPECT_EQ(controller.folders().at(0), existing.at(0));
}

} // namespace
