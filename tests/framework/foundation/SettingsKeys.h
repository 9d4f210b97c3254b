/*
 * Gives the settings tests two enumerations and, for each, a rawValueTable overload that pairs its
 * cases with their text.
 */
#pragma once

#include <array>
#include <utility>

// Keys and an enumeration value type shared by the settings tests.
enum class TestKey { FontSize, Frame, Mode, Name, Count, Data, Ratio };

// The argument only selects the overload by its type; its value is not read.
constexpr auto rawValueTable(TestKey)
{
    return std::array {std::pair {TestKey::FontSize, "fontSize"}, std::pair {TestKey::Frame, "frame"},
        std::pair {TestKey::Mode, "mode"}, std::pair {TestKey::Name, "name"}, std::pair {TestKey::Count, "count"},
        std::pair {TestKey::Data, "data"}, std::pair {TestKey::Ratio, "ratio"}};
}

enum class Appearance { Light, Dark };

constexpr auto rawValueTable(Appearance)
{
    return std::array {std::pair {Appearance::Light, "light"}, std::pair {Appearance::Dark, "dark"}};
}
