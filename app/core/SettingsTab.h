#pragma once

#include <QString>

#include <array>
#include <utility>

// The tabs of the settings window, in the order of its sidebar. Their raw values are the
// words with which the search window's settings command names them (exact and
// case-sensitive: any other word names no tab).
enum class SettingsTab { general, editor, search, plugins, data };

constexpr auto rawValueTable(SettingsTab)
{
    return std::array {
        std::pair {SettingsTab::general, "general"},
        std::pair {SettingsTab::editor, "editor"},
        std::pair {SettingsTab::search, "search"},
        std::pair {SettingsTab::plugins, "plugins"},
        std::pair {SettingsTab::data, "data"},
    };
}

// The tab's title in the sidebar and over its page.
QString localizedTitle(SettingsTab tab);
// The freedesktop icon name of the tab's symbol.
QString iconName(SettingsTab tab);
