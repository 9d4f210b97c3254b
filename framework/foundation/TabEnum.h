#pragma once

#include <concepts>
#include <cstddef>
#include <optional>
#include <type_traits>

// An enumeration that names the tabs of a tab widget, so that code reads and selects tabs by
// case rather than by bare position. The enumeration declares, next to itself, the list of its
// cases in the order of the tabs, as a function found by argument-dependent lookup (its
// argument is only a tag):
//
//     enum class EditorTab { Resources, Note };
//     constexpr auto tabCases(EditorTab) { return std::array{EditorTab::Resources, EditorTab::Note}; }
//
// and then tabIndex(EditorTab::Note) is 1 and tabFromIndex<EditorTab>(1) is EditorTab::Note.
// The owner keeps the list and the tabs in step.
template<typename E>
concept TabEnum = std::is_enum_v<E> && requires(E e)
{
    {
        *tabCases(e).begin()
        } -> std::convertible_to<E>;
};

// The tab's position: where the case stands in the list; -1 for a value that is not listed.
template<TabEnum E>
constexpr int tabIndex(E tab)
{
    int index = 0;
    for (const E listed : tabCases(E {})) {
        if (listed == tab)
            return index;
        ++index;
    }
    return -1;
}

// The case of the tab at a position; none when no case stands there (a negative position
// included: a tab widget without tabs has -1 selected).
template<TabEnum E>
constexpr std::optional<E> tabFromIndex(int index)
{
    if (index < 0)
        return std::nullopt;
    int position = 0;
    for (const E listed : tabCases(E {})) {
        if (position == index)
            return listed;
        ++position;
    }
    return std::nullopt;
}
