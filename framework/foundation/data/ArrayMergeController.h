#pragma once

#include "framework/foundation/data/MergeController.h"

#include <vector>

// Merges a new list into an existing collection in two steps the caller can separate:
// state() proposes a record with a default decision per item, the caller may change
// decisions, and merge() carries them out.
template<MergableCollection C>
class ArrayMergeController
{
public:
    using Collection = C;
    using Item = MergableItemOf<C>;
    using ItemState = MergableItemState<Item>;

    ArrayMergeController(C items, MergeConfig config)
        : m_mergeController(std::move(items))
        , m_config(config)
    { }

    MergeConfig config() const { return m_config; }
    const MergeController<C> &mergeController() const { return m_mergeController; }
    // The collection, merged once merge() has run.
    const C &items() const { return m_mergeController.items(); }

    // The records of the new collection's items, in its order, each compared with the whole
    // existing collection; then, when deleting is on, one Deleted record per existing element
    // that no new item was similar to, in the existing order. Every record carries its state's
    // default decision. The collection is not changed.
    std::vector<ItemState> state(const C &newCollection) const
    {
        std::vector<Item> unmatched = Ops::items(items());
        std::vector<ItemState> records;
        for (const Item &item : Ops::items(newCollection)) {
            records.push_back(m_mergeController.state(item));
            // Each new item uses up one similar element, so two new items similar to one
            // existing element do not hide another existing element from deletion.
            const auto similar = std::ranges::find_if(unmatched, [&](const Item &e) { return e.isSimilar(item); });
            if (similar != unmatched.end())
                unmatched.erase(similar);
        }
        if (m_config.enableDeleting) {
            for (const Item &existing : unmatched)
                records.push_back(ItemState(existing, std::nullopt, MergeState::Deleted));
        }
        for (ItemState &record : records) {
            record.setState(MergeStateTimestampController<ItemState>(record, std::nullopt).state());
            record.setDecision(defaultDecision(record.state()));
        }
        return records;
    }

    // Carries out the records' decisions in order (a decision the item's current state does
    // not allow is passed over), then reorders when the config asks for it.
    template<MergableItemStateProtocol R>
    requires std::same_as<typename R::Item, Item>
    void merge(const std::vector<R> &states)
    {
        for (const R &record : states)
            m_mergeController.merge(record.item(), record.decision());
        if (m_config.preserveOrder)
            mergeItemOrder(states);
    }

private:
    using Ops = MergableCollectionTraits<C>;

    // Puts the counterparts of the records' items first, in the records' order, and the other
    // elements after them in their present order. This only permutes the collection: an
    // element that is the counterpart of several records still occurs once, and an element
    // equal to a counterpart but not itself one is kept.
    template<typename R>
    void mergeItemOrder(const std::vector<R> &states)
    {
        const std::vector<Item> current = Ops::items(items());
        std::vector<bool> placed(current.size(), false);
        std::vector<Item> ordered;
        ordered.reserve(current.size());
        for (const R &record : states) {
            const auto index = indexOfSimilarMergableItem(current, record.item());
            if (index && !placed[*index]) {
                placed[*index] = true;
                ordered.push_back(current[*index]);
            }
        }
        for (std::size_t i = 0; i < current.size(); ++i) {
            if (!placed[i])
                ordered.push_back(current[i]);
        }
        C collection = items();
        Ops::setItems(collection, std::move(ordered));
        m_mergeController.setItems(std::move(collection));
    }

    MergeController<C> m_mergeController;
    MergeConfig m_config;
};
