#pragma once

#include "framework/foundation/SettingDeclaration.h"

#include <array>

// The editor window's own settings, declared once under the names the settings file keeps:
// "editorWindowFrame" is where the window was left (screen coordinates). Whether the window
// floats above others is the program's setting "editorWindowAlwaysOnTop"
// (QuillaryDefaultsKey), which the settings window shares with it.
enum class EditorDefaultsKey { editorWindowFrame };

inline constexpr std::array editorDefaultsDeclarations {
    SettingDeclaration<EditorDefaultsKey>::dictionary(EditorDefaultsKey::editorWindowFrame, "editorWindowFrame")};
static_assert(declaresEveryCaseInOrder(editorDefaultsDeclarations));

constexpr auto rawValueTable(EditorDefaultsKey)
{
    return rawValueTableOf(editorDefaultsDeclarations);
}
