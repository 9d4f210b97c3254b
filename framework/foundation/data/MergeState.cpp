/*
 * Maps the state of a compared item to the decisions a merge may take for it, picks the default
 * among them, and converts states and decisions to text. The lists built by availableDecisions
 * hold the rules, and defaultDecision only searches such a list, so changing a list can change the
 * default as well. With a folder, the folder's state is looked at first and the item's own state
 * counts only when the folder was updated.
 */
#include "framework/foundation/data/MergeState.h"

#include <QDebug>

#include <algorithm>

namespace {

// The order of the list matters: {Update, Nothing} gives Update, while {Nothing} or an empty list
// gives Nothing.
MergeDecision firstThatDoesSomething(const std::vector<MergeDecision> &decisions)
{
    const auto found = std::ranges::find_if(decisions, [](MergeDecision d) { return d != MergeDecision::Nothing; });
    return found == decisions.end() ? MergeDecision::Nothing : *found;
}

} // namespace

std::vector<MergeDecision> availableDecisions(MergeState state)
{
    switch (state) {
    case MergeState::New:
        return {MergeDecision::Append, MergeDecision::Nothing};
    case MergeState::Updated:
        return {MergeDecision::Update, MergeDecision::Nothing};
    case MergeState::NotChanged:
        return {MergeDecision::Nothing};
    case MergeState::Deleted:
        return {MergeDecision::Delete, MergeDecision::Nothing};
    }
    // Reached only by a value outside the enumeration, such as a cast integer. With assertions
    // disabled the answer falls back to Nothing.
    Q_ASSERT_X(false, "availableDecisions", "not a MergeState");
    return {MergeDecision::Nothing};
}

MergeDecision defaultDecision(MergeState state)
{
    return firstThatDoesSomething(availableDecisions(state));
}

std::vector<MergeDecision> availableDecisions(MergeState state, MergeState parentState)
{
    switch (parentState) {
    case MergeState::New:
        // Holds for any item state: a NotChanged item in a New folder still defaults to Append.
        return {MergeDecision::Append, MergeDecision::Nothing};
    case MergeState::Updated:
        return availableDecisions(state);
    case MergeState::NotChanged:
        return {MergeDecision::Nothing};
    case MergeState::Deleted:
        // Whatever the item's own state, it goes with its folder.
        return {MergeDecision::Delete};
    }
    Q_ASSERT_X(false, "availableDecisions", "not a MergeState");
    return {MergeDecision::Nothing};
}

MergeDecision defaultDecision(MergeState state, MergeState parentState)
{
    return firstThatDoesSomething(availableDecisions(state, parentState));
}

QString debugDescription(MergeState state)
{
    switch (state) {
    case MergeState::New:
        return QStringLiteral("New");
    case MergeState::Updated:
        return QStringLiteral("Updated");
    case MergeState::NotChanged:
        return QStringLiteral("Not Changed");
    case MergeState::Deleted:
        return QStringLiteral("Deleted");
    }
    Q_ASSERT_X(false, "debugDescription", "not a MergeState");
    return {};
}

QDebug operator<<(QDebug debug, MergeState state)
{
    // Restores the caller's stream settings on return, so noquote() does not affect what is
    // written afterwards.
    QDebugStateSaver saver(debug);
    debug.noquote() << debugDescription(state);
    return debug;
}

std::optional<MergeDecision> mergeDecisionFromRawValue(int rawValue)
{
    // The bounds follow the enumeration's values, so a decision added as 4 would be refused until
    // the upper bound is raised.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return MergeDecision(rawValue);
}

QString debugDescription(MergeDecision decision)
{
    switch (decision) {
    case MergeDecision::Nothing:
        return QStringLiteral("Nothing");
    case MergeDecision::Update:
        return QStringLiteral("Update");
    case MergeDecision::Append:
        return QStringLiteral("Append");
    case MergeDecision::Delete:
        return QStringLiteral("Delete");
    }
    Q_ASSERT_X(false, "debugDescription", "not a MergeDecision");
    return {};
}

QDebug operator<<(QDebug debug, MergeDecision decision)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << debugDescription(decision);
    return debug;
}
