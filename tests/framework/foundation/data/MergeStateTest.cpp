/*
 * Checks the rules for merging: which decisions a state offers, which one is the default, how a
 * parent's state overrides an item's own, and how item and folder records answer for the versions
 * they hold. The free functions are tested first, with tables of cases, then the record types,
 * using the notes and notebooks of the shared test items. No merge is run here. Each test builds
 * its own values and leaves nothing behind for the next.
 */
#include "framework/foundation/data/MergableItemState.h"
#include "tests/framework/foundation/data/MergeTestItems.h"

#include <gtest/gtest.h>

namespace {

using D = MergeDecision;
using S = MergeState;

TEST(MergeState, EachStateOffersItsDecisionsWithTheFirstThatDoesSomethingAsDefault)
{
    struct Case
    {
        S state;
        std::vector<D> available;
        D standard;
        const char *description;
    };
    const std::vector<Case> cases = {
        {S::New, {D::Append, D::Nothing}, D::Append, "New"},
        {S::Updated, {D::Update, D::Nothing}, D::Update, "Updated"},
        {S::NotChanged, {D::Nothing}, D::Nothing, "Not Changed"},
        {S::Deleted, {D::Delete, D::Nothing}, D::Delete, "Deleted"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(availableDecisions(c.state), c.available);
        EXPECT_EQ(defaultDecision(c.state), c.standard);
        EXPECT_EQ(debugDescription(c.state), QString::fromLatin1(c.description));
    }
}

TEST(MergeState, TheParentsStateDecidesUnlessTheParentWasUpdated)
{
    struct Case
    {
        S own;
        S parent;
        std::vector<D> available;
        D standard;
    };
    // With an updated parent the item's own state counts, so Deleted in Updated offers Delete and
    // Nothing, as it does alone. Any other parent state replaces it: New in NotChanged offers just
    // Nothing. A deleted parent is stricter than the state Deleted on its own, because Nothing is
    // no longer on offer.
    const std::vector<Case> cases = {
        {S::NotChanged, S::New, {D::Append, D::Nothing}, D::Append},
        {S::New, S::Updated, {D::Append, D::Nothing}, D::Append},
        {S::NotChanged, S::Updated, {D::Nothing}, D::Nothing},
        {S::Deleted, S::Updated, {D::Delete, D::Nothing}, D::Delete},
        {S::New, S::NotChanged, {D::Nothing}, D::Nothing},
        {S::New, S::Deleted, {D::Delete}, D::Delete},
        {S::Updated, S::Deleted, {D::Delete}, D::Delete},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(debugDescription(c.own).toStdString() + " in " + debugDescription(c.parent).toStdString());
        EXPECT_EQ(availableDecisions(c.own, c.parent), c.available);
        EXPECT_EQ(defaultDecision(c.own, c.parent), c.standard);
    }
}

TEST(MergeDecision, RawValuesZeroToThreeAreTheDecisionsInOrder)
{
    const std::vector<std::pair<D, const char *>> expected
        = {{D::Nothing, "Nothing"}, {D::Update, "Update"}, {D::Append, "Append"}, {D::Delete, "Delete"}};
    for (int raw = 0; raw < 4; ++raw) {
        // The numbers are checked in both directions, so reordering the enumerators fails here.
        ASSERT_EQ(mergeDecisionFromRawValue(raw), expected[raw].first);
        EXPECT_EQ(rawValue(expected[raw].first), raw);
        EXPECT_EQ(debugDescription(expected[raw].first), QString::fromLatin1(expected[raw].second));
    }
    // The neighbours of the range 0 to 3 give no decision instead of being cast to one.
    EXPECT_EQ(mergeDecisionFromRawValue(4), std::nullopt);
    EXPECT_EQ(mergeDecisionFromRawValue(-1), std::nullopt);
}

TEST(MergeConfig, ReadyValues)
{
    EXPECT_EQ(MergeConfig::standard(), (MergeConfig {false, true}));
    EXPECT_EQ(MergeConfig::standardWithDeleting(), (MergeConfig {true, true}));
}

TEST(MergableItemState, StartsWithNothingAndValidatesTheDecisionAgainstItsState)
{
    // A new record does not take the default of its state: even for New, whose default is Append,
    // the decision stays Nothing until setDecision() is called.
    for (S state : {S::New, S::Updated, S::NotChanged, S::Deleted})
        EXPECT_EQ(MergableItemState<Note>(note("a"), note("a"), state).decision(), D::Nothing);

    // setDecision() stores a decision the state does not offer, and isDecisionValid() then reports
    // it. Updated offers Update and Nothing, so Append is invalid.
    MergableItemState<Note> record(note("a", "old"), note("a", "new"), S::Updated);
    record.setDecision(D::Append);
    EXPECT_FALSE(record.isDecisionValid());
    record.setDecision(D::Nothing);
    EXPECT_TRUE(record.isDecisionValid());

    // item() prefers the new version and falls back to the old one when there is no new one, as
    // for a deleted item.
    EXPECT_EQ(record.item(), note("a", "new"));
    EXPECT_EQ(MergableItemState<Note>(note("b", "old"), std::nullopt, S::Deleted).item(), note("b", "old"));
}

TEST(MergableItemState, ARecordWithoutItemsIsAProgrammingError)
{
    // The threadsafe style runs the test binary again for the death check instead of continuing in
    // a bare fork, which matters once other threads exist. Building the empty record is allowed;
    // the process ends only at item().
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    MergableItemState<Note> empty(std::nullopt, std::nullopt, S::New);
    EXPECT_DEATH(empty.item(), "neither an old nor a new item");
}

TEST(MergableFolderState, AnswersTheOneGivenFolderForEveryItemQuestion)
{
    const Notebook book {QStringLiteral("b"), QStringLiteral("Book"), {note("x")}};
    // The folder is passed once, so its old and new versions are the same value. Differences show
    // in the item states beneath it.
    const MergableFolderState<Notebook> record(
        book, S::New, {MergableItemState<Note>(std::nullopt, note("x"), S::New)});
    EXPECT_EQ(record.oldItem(), book);
    EXPECT_EQ(record.newItem(), book);
    EXPECT_EQ(record.folder(), book);
    EXPECT_EQ(record.item(), book);
    EXPECT_EQ(record.decision(), D::Nothing);
    EXPECT_EQ(record.itemStates().size(), 1u);
}

TEST(MergeStateTimestampController, TheParentOverrulesUnlessItWasUpdated)
{
    const MergableItemState<Note> record(std::nullopt, note("a"), S::New);
    // The record's own state is New. It stands under an updated parent and when there is no parent
    // (nullopt), while Deleted and NotChanged take its place.
    EXPECT_EQ(MergeStateTimestampController(record, S::Updated).state(), S::New);
    EXPECT_EQ(MergeStateTimestampController(record, S::Deleted).state(), S::Deleted);
    EXPECT_EQ(MergeStateTimestampController(record, S::NotChanged).state(), S::NotChanged);
    EXPECT_EQ(MergeStateTimestampController(record, std::nullopt).state(), S::New);
}

} // namespace
