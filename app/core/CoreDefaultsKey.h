#pragma once

#include <array>
#include <utility>

// The settings that the application core reads and writes for its appearance and for the
// search window's frame. They are kept under the same names as the rest of the program's
// settings, so the settings' full list of keys can take them over unchanged.
enum class CoreDefaultsKey { Appearance, SearchWindowFrame, SearchWindowScreenSize };

constexpr auto rawValueTable(CoreDefaultsKey)
{
    return std::array {std::pair {CoreDefaultsKey::Appearance, "appearance"},
        std::pair {CoreDefaultsKey::SearchWindowFrame, "searchWindowFrame"},
        std::pair {CoreDefaultsKey::SearchWindowScreenSize, "searchWindowScreenSize"}};
}
