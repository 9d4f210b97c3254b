/*
 * Supplies the three orders for sortStable(), where "less" means listed earlier. Orders that put
 * the largest value first compare their operands swapped.
 */
#include "app/model/Sortable.h"

std::weak_ordering Sortable::compareByName(const Sortable &a, const Sortable &b)
{
    // Both names are lowered first, so "apple" comes before "Zebra" although "Z" has the smaller
    // code.
    const int result = a.name().toLower().compare(b.name().toLower(), Qt::CaseSensitive);
    return result < 0 ? std::weak_ordering::less
                      : (result > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
}

std::weak_ordering Sortable::compareByNumberOfRuns(const Sortable &a, const Sortable &b)
{
    return b.numberOfRuns() <=> a.numberOfRuns();
}

std::weak_ordering Sortable::compareByLastOpen(const Sortable &a, const Sortable &b)
{
    const auto first = a.lastOpen();
    const auto second = b.lastOpen();
    if (first && second) {
        // Swapped, so the later time gives less. A partial ordering does not convert to a weak
        // one, hence the mapping by hand; an unordered result counts as equivalent.
        const std::partial_ordering order = second->secondsSinceReferenceDate() <=> first->secondsSinceReferenceDate();
        if (order == std::partial_ordering::less)
            return std::weak_ordering::less;
        if (order == std::partial_ordering::greater)
            return std::weak_ordering::greater;
        return std::weak_ordering::equivalent;
    }
    // Only one side was ever opened from here on, and that side goes first.
    if (first)
        return std::weak_ordering::less;
    if (second)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}
