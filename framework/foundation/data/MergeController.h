#pragma once

#include "framework/foundation/data/MergableItemState.h"

// Compares single items with a collection and carries out one decision for one item.
//
// A value collection (std::vector, a folder) is held as the controller's own copy and the
// result is read back from items(); a std::shared_ptr to a collection object (MergableArray)
// is changed in place.
template<MergableCollection C>
class MergeController
{
public:
    using Collection = C;
    using Item = MergableItemOf<C>;

    explicit MergeController(C items)
        : m_items(std::move(items))
    { }

    const C &items() const { return m_items; }
    void setItems(C items) { m_items = std::move(items); }

    // The record of one item against the collection: New without a similar element; with one,
    // NotChanged or Updated as the item's content is the same or not. The decision is Nothing.
    MergableItemState<Item> state(const Item &item) const
    {
        std::optional<Item> counterpart = Ops::findSimilar(m_items, item);
        if (!counterpart)
            return MergableItemState<Item>(std::nullopt, item, MergeState::New);
        const MergeState state = item.hasSameContent(*counterpart) ? MergeState::NotChanged : MergeState::Updated;
        return MergableItemState<Item>(std::move(counterpart), item, state);
    }

    // Carries out the decision for the item against the collection as it is now (the state is
    // computed afresh). Answers false, changing nothing, when the state does not allow the
    // decision. Delete is always carried out: the item of a deleted record is an existing
    // element, which now compares as not changed; its first similar element is removed.
    bool merge(const Item &item, MergeDecision decision)
    {
        const std::vector<MergeDecision> allowed = availableDecisions(state(item).state());
        if (decision != MergeDecision::Delete && std::ranges::find(allowed, decision) == allowed.end())
            return false;
        switch (decision) {
        case MergeDecision::Nothing:
            return true;
        case MergeDecision::Update: {
            const std::optional<Item> counterpart = Ops::findSimilar(m_items, item);
            if (!counterpart)
                return false;
            Ops::update(m_items, *counterpart, item);
            return true;
        }
        case MergeDecision::Append:
            Ops::append(m_items, item);
            return true;
        case MergeDecision::Delete:
            Ops::remove(m_items, item);
            return true;
        }
        return false;
    }

private:
    using Ops = MergableCollectionTraits<C>;

    C m_items;
};
