#pragma once

#include <QString>

#include <optional>
#include <vector>

class QDebug;

// What comparing one item with the existing items found.
enum class MergeState {
    New, // no counterpart exists
    Updated, // a counterpart exists and its content differs
    NotChanged, // a counterpart exists with the same content
    Deleted, // an existing item has no counterpart in the new list
};

// What to do with one item. The raw values are stable: callers may store them.
enum class MergeDecision {
    Nothing = 0, // the item and its counterpart stay as they are
    Update = 1, // the counterpart takes over the item's content
    Append = 2, // the item is added at the end of the collection
    Delete = 3, // the item's counterpart is removed from the collection
};

// The decisions a state allows, the default first among those that do something.
std::vector<MergeDecision> availableDecisions(MergeState state);
MergeDecision defaultDecision(MergeState state);

// The same for an item inside a folder whose own state is known: the folder's state
// decides, unless the folder was updated, when the item's own state counts.
std::vector<MergeDecision> availableDecisions(MergeState state, MergeState parentState);
MergeDecision defaultDecision(MergeState state, MergeState parentState);

QString debugDescription(MergeState state);
QDebug operator<<(QDebug debug, MergeState state);

// The decision of a raw value 0 to 3; none for any other integer.
std::optional<MergeDecision> mergeDecisionFromRawValue(int rawValue);
constexpr int rawValue(MergeDecision decision)
{
    return int(decision);
}
QString debugDescription(MergeDecision decision);
QDebug operator<<(QDebug debug, MergeDecision decision);

// How a merge treats items that have no counterpart in the new list, and the order.
struct MergeConfig
{
    // Whether existing items without a counterpart in the new list are reported as deleted.
    bool enableDeleting = false;
    // Whether the merged collection is reordered to follow the order of the new list.
    bool preserveOrder = true;

    static constexpr MergeConfig standard() { return {false, true}; }
    static constexpr MergeConfig standardWithDeleting() { return {true, true}; }

    bool operator==(const MergeConfig &) const = default;
};
