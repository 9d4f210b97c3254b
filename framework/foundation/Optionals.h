#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// Tests and comparisons on values that may be absent.

// True when `a` is present and later than `b`, or present while `b` is absent. An absent
// date is later than nothing. An invalid QDateTime counts as absent.
inline bool isLater(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    const bool hasA = a && a->isValid();
    const bool hasB = b && b->isValid();
    if (!hasA)
        return false;
    if (!hasB)
        return true;
    return *a > *b;
}

inline bool isEmptyOrNil(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

// Both absent, or both present and equal.
template<typename T>
bool equalOrBothAbsent(const std::optional<T> &a, const std::optional<T> &b)
{
    if (a.has_value() != b.has_value())
        return false;
    return !a || *a == *b;
}

// Both absent, or both the same object (identity, not equality).
template<typename T>
bool sameOrBothAbsent(const T *a, const T *b)
{
    return a == b;
}
template<typename T>
bool sameOrBothAbsent(const std::shared_ptr<T> &a, const std::shared_ptr<T> &b)
{
    return a.get() == b.get();
}

// Calls the functions in order and answers the first value one of them yields, without
// calling the rest; nothing when none yields a value.
template<typename T>
std::optional<T> firstResult(const std::vector<std::function<std::optional<T>()>> &functions)
{
    for (const auto &function : functions) {
        if (std::optional<T> result = function())
            return result;
    }
    return std::nullopt;
}
