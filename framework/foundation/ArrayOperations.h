#pragma once

#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <memory>
#include <optional>
#include <type_traits>

// Operations on lists: picking elements by type, the first present result of a
// transformation, and distinct elements. Elements picked by type are pointers or shared
// pointers to a polymorphic base.
namespace array_operations_detail {

template<typename T, typename Element>
auto castTo(const Element &element)
{
    if constexpr (std::is_pointer_v<Element>) {
        if constexpr (std::is_base_of_v<QObject, T> && std::is_base_of_v<QObject, std::remove_pointer_t<Element>>)
            return qobject_cast<T *>(element);
        else
            return dynamic_cast<T *>(element);
    } else {
        return std::dynamic_pointer_cast<T>(element);
    }
}

} // namespace array_operations_detail

// The elements that are instances of T (or of classes derived from it), in order.
template<typename T, typename Range>
auto elements(const Range &range)
{
    using Cast = decltype(array_operations_detail::castTo<T>(*std::begin(range)));
    QList<Cast> result;
    for (const auto &element : range) {
        if (auto cast = array_operations_detail::castTo<T>(element))
            result.append(cast);
    }
    return result;
}

// The first element that is an instance of T, or a null pointer.
template<typename T, typename Range>
auto first(const Range &range)
{
    using Cast = decltype(array_operations_detail::castTo<T>(*std::begin(range)));
    for (const auto &element : range) {
        if (auto cast = array_operations_detail::castTo<T>(element))
            return cast;
    }
    return Cast {};
}

// The first present result of the transformation, from the front; later elements are not
// transformed. The transformation answers std::optional<R>.
template<typename Range, typename Transform>
auto firstWhere(const Range &range, Transform &&transform)
    -> std::invoke_result_t<Transform, decltype(*std::begin(range))>
{
    for (const auto &element : range) {
        if (auto result = transform(element))
            return result;
    }
    return std::nullopt;
}

// As above for a transformation that can fail (answering Result<std::optional<R>>): the
// first error stops the search and is passed on.
template<typename Range, typename Transform>
requires requires(Transform t, const Range &r)
{
    t(*std::begin(r)).error();
}
auto firstWhereOrError(const Range &range, Transform &&transform)
    -> std::invoke_result_t<Transform, decltype(*std::begin(range))>
{
    for (const auto &element : range) {
        auto result = transform(element);
        if (!result || result->has_value())
            return result;
    }
    return std::nullopt;
}

// The distinct elements, one of each. The order is the order of first occurrence, though
// callers should not rely on any order.
template<typename T>
QList<T> uniqueElements(const QList<T> &list)
{
    QList<T> result;
    QSet<T> seen;
    for (const T &element : list) {
        if (!seen.contains(element)) {
            seen.insert(element);
            result.append(element);
        }
    }
    return result;
}
