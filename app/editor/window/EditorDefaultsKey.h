#pragma once

#include <array>
#include <utility>

// The settings the editor window reads and writes, under the names the settings file keeps.
// "editorWindowAlwaysOnTop" (a Boolean, absent counts as false) is also the settings window's
// switch; "editorWindowFrame" is where the window was left (screen coordinates).
enum class EditorDefaultsKey { editorWindowAlwaysOnTop, editorWindowFrame };

constexpr auto rawValueTable(EditorDefaultsKey)
{
    return std::array {std::pair {EditorDefaultsKey::editorWindowAlwaysOnTop, "editorWindowAlwaysOnTop"},
        std::pair {EditorDefaultsKey::editorWindowFrame, "editorWindowFrame"}};
}
