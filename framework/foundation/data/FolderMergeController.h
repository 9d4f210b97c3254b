#pragma once

#include "framework/foundation/data/ArrayMergeController.h"

#include <vector>

// Merges new folders into existing ones: each folder is compared like an item among the
// folders, and its items with the items of its existing counterpart; carrying out a folder's
// record merges its items too.
template<MergableFolder F>
class FolderMergeController
{
public:
    using Folder = F;
    using Item = typename F::Item;
    using FolderState = MergableFolderState<F>;
    using ItemState = MergableItemState<Item>;

    FolderMergeController(std::vector<F> folders, MergeConfig config)
        : m_config(config)
        , m_folders(std::move(folders))
    { }

    MergeConfig config() const { return m_config; }
    // The folders, merged once merge() has run.
    const std::vector<F> &folders() const { return m_folders; }
    void setFolders(std::vector<F> folders) { m_folders = std::move(folders); }

    // One record per new folder, in order, then one per deleted folder (when deleting is on).
    // The items of a folder count as the folder does unless the folder was updated: all
    // appended in a new folder, all deleted in a deleted one, all left alone in an unchanged one.
    std::vector<FolderState> state(const std::vector<F> &newFolders) const
    {
        const ArrayMergeController<std::vector<F>> folderLevel(m_folders, m_config);
        std::vector<FolderState> result;
        for (const MergableItemState<F> &record : folderLevel.state(newFolders)) {
            const F &folder = record.item();
            const MergeState parentState = record.state();
            const ArrayMergeController<std::vector<Item>> itemLevel(items(folder), m_config);
            std::vector<ItemState> itemStates;
            for (const ItemState &itemRecord : itemLevel.state(std::vector<Item>(folder.items()))) {
                const MergeState state = MergeStateTimestampController<ItemState>(itemRecord, parentState).state();
                ItemState effective(itemRecord.oldItem(), itemRecord.newItem(), state);
                effective.setDecision(defaultDecision(state, parentState));
                itemStates.push_back(std::move(effective));
            }
            FolderState folderState(folder, parentState, std::move(itemStates));
            folderState.setState(MergeStateTimestampController<FolderState>(folderState, std::nullopt).state());
            folderState.setDecision(defaultDecision(folderState.state()));
            result.push_back(std::move(folderState));
        }
        return result;
    }

    // Carries out the folder records with their item records; the result replaces folders().
    void merge(std::vector<FolderState> folderStates)
    {
        for (FolderState &folderState : folderStates)
            folderState.setNewFolder(folderWithMergedItems(folderState.folder(), folderState));
        ArrayMergeController<std::vector<F>> folderLevel(m_folders, m_config);
        folderLevel.merge(folderStates);
        m_folders = folderLevel.items();
    }

    // A merge of the new folders with every default decision.
    void merge(const std::vector<F> &newFolders) { merge(state(newFolders)); }

private:
    // The first existing folder similar to the given one.
    const F *similarFolder(const F &folder) const
    {
        const auto found = std::ranges::find_if(m_folders, [&](const F &f) { return f.isSimilar(folder); });
        return found == m_folders.end() ? nullptr : &*found;
    }

    // The items of the folder's existing counterpart; none when it has no counterpart.
    std::vector<Item> items(const F &folder) const
    {
        const F *similar = similarFolder(folder);
        return similar ? std::vector<Item>(similar->items()) : std::vector<Item> {};
    }

    // The folder holding its counterpart's items merged with the record's item records, for a
    // folder that is to be updated or appended; otherwise the folder as it is. An appended new
    // folder thus holds only the items whose decision was to append them.
    F folderWithMergedItems(const F &folder, const FolderState &folderState) const
    {
        F copy = folder;
        if (folderState.decision() == MergeDecision::Update || folderState.decision() == MergeDecision::Append) {
            ArrayMergeController<std::vector<Item>> itemLevel(items(folder), m_config);
            itemLevel.merge(folderState.itemStates());
            copy.setItems(itemLevel.items());
        }
        return copy;
    }

    MergeConfig m_config;
    std::vector<F> m_folders;
};
