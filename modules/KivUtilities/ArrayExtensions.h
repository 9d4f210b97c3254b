#pragma once

#include <QList>

#include <optional>

namespace KivUtilities {

// The cyclic neighbours of an element: the one after it (the first after the last, and the
// first for no element or one that is not in the list), and the mirror. Only the first
// equal element counts. An empty list has none.
template<typename T>
std::optional<T> elementAfter(const QList<T> &list, const std::optional<T> &current)
{
    if (list.isEmpty())
        return std::nullopt;
    if (current) {
        const qsizetype index = list.indexOf(*current);
        if (index >= 0 && index + 1 < list.size())
            return list.at(index + 1);
    }
    return list.first();
}

template<typename T>
std::optional<T> elementBefore(const QList<T> &list, const std::optional<T> &current)
{
    if (list.isEmpty())
        return std::nullopt;
    if (current) {
        const qsizetype index = list.indexOf(*current);
        if (index >= 1)
            return list.at(index - 1);
    }
    return list.last();
}

} // namespace KivUtilities
