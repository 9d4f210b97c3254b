#pragma once

#include "framework/foundation/data/Mergable.h"
#include "framework/foundation/data/MergeState.h"

#include <QtGlobal>

#include <algorithm>
#include <concepts>
#include <optional>
#include <vector>

// A record of what a merge would do with one item: the existing counterpart (oldItem), the
// item of the new list (newItem), the comparison's state and the chosen decision.
template<typename R>
concept MergableItemStateProtocol = requires(R &record, const R &constRecord, MergeState state, MergeDecision decision)
{
    typename R::Item;
    requires Mergable<typename R::Item>;
    {
        constRecord.oldItem()
        } -> std::convertible_to<std::optional<typename R::Item>>;
    {
        constRecord.newItem()
        } -> std::convertible_to<std::optional<typename R::Item>>;
    {
        constRecord.state()
        } -> std::same_as<MergeState>;
    {
        constRecord.decision()
        } -> std::same_as<MergeDecision>;
    record.setState(state);
    record.setDecision(decision);
};

// What every record offers on top of its fields.
template<typename Derived, typename T>
class MergableItemStateOperations
{
public:
    // The item the record is about: the new item when there is one, else the existing one.
    // A record with neither is a programming error.
    const T &item() const
    {
        const Derived &self = static_cast<const Derived &>(*this);
        if (self.newItem())
            return *self.newItem();
        if (!self.oldItem())
            qFatal("A merge record has neither an old nor a new item");
        return *self.oldItem();
    }

    // Whether the decision is one that the state allows (regardless of a parent).
    bool isDecisionValid() const
    {
        const Derived &self = static_cast<const Derived &>(*this);
        const std::vector<MergeDecision> available = availableDecisions(self.state());
        return std::ranges::find(available, self.decision()) != available.end();
    }
};

template<Mergable T>
class MergableItemState : public MergableItemStateOperations<MergableItemState<T>, T>
{
public:
    using Item = T;

    // The decision starts as Nothing, whatever the state.
    MergableItemState(std::optional<T> oldItem, std::optional<T> newItem, MergeState mergeStatus)
        : m_oldItem(std::move(oldItem))
        , m_newItem(std::move(newItem))
        , m_state(mergeStatus)
    { }

    const std::optional<T> &oldItem() const { return m_oldItem; }
    const std::optional<T> &newItem() const { return m_newItem; }

    MergeState state() const { return m_state; }
    void setState(MergeState state) { m_state = state; }
    MergeDecision decision() const { return m_decision; }
    void setDecision(MergeDecision decision) { m_decision = decision; }

private:
    std::optional<T> m_oldItem;
    std::optional<T> m_newItem;
    MergeState m_state;
    MergeDecision m_decision = MergeDecision::Nothing;
};

// The record of a folder: an item record whose item is the folder, with the records of the
// folder's items.
template<MergableFolder F>
class MergableFolderState : public MergableItemStateOperations<MergableFolderState<F>, F>
{
public:
    using Item = F;
    using Folder = F;
    using ItemState = MergableItemState<typename F::Item>;

    // Both the old and the new folder start as the given folder; the decision as Nothing.
    MergableFolderState(std::optional<F> newFolder, MergeState status, std::vector<ItemState> itemStates)
        : m_oldFolder(newFolder)
        , m_newFolder(std::move(newFolder))
        , m_state(status)
        , m_itemStates(std::move(itemStates))
    { }

    const std::optional<F> &oldFolder() const { return m_oldFolder; }
    const std::optional<F> &newFolder() const { return m_newFolder; }
    void setNewFolder(std::optional<F> folder) { m_newFolder = std::move(folder); }

    const std::optional<F> &oldItem() const { return m_oldFolder; }
    const std::optional<F> &newItem() const { return m_newFolder; }
    // The new folder when there is one, else the old one; neither is a programming error.
    const F &folder() const { return this->item(); }

    MergeState state() const { return m_state; }
    void setState(MergeState state) { m_state = state; }
    MergeDecision decision() const { return m_decision; }
    void setDecision(MergeDecision decision) { m_decision = decision; }

    const std::vector<ItemState> &itemStates() const { return m_itemStates; }
    std::vector<ItemState> &itemStates() { return m_itemStates; }
    void setItemStates(std::vector<ItemState> itemStates) { m_itemStates = std::move(itemStates); }

private:
    std::optional<F> m_oldFolder;
    std::optional<F> m_newFolder;
    MergeState m_state;
    MergeDecision m_decision = MergeDecision::Nothing;
    std::vector<ItemState> m_itemStates;
};

// The state that counts for an item inside a folder: the folder's own state decides (an item
// of a new folder is new, of a deleted folder deleted, of an unchanged one not changed),
// unless the folder was updated, when the item's own state counts; so does an item without
// a folder.
template<MergableItemStateProtocol R>
class MergeStateTimestampController
{
public:
    MergeStateTimestampController(R itemState, std::optional<MergeState> parentState)
        : m_itemState(std::move(itemState))
        , m_parentState(parentState)
    { }

    const R &itemState() const { return m_itemState; }
    std::optional<MergeState> parentState() const { return m_parentState; }

    MergeState state() const
    {
        if (m_parentState && *m_parentState != MergeState::Updated)
            return *m_parentState;
        return m_itemState.state();
    }

private:
    R m_itemState;
    std::optional<MergeState> m_parentState;
};
