#pragma once

#include "framework/foundation/SettingDeclaration.h"

#include <QVariant>

#include <array>

namespace platform {
class UserDefaults;
}

// The settings the resource kinds, launching and the plug-in checks read, declared here because
// this is the lowest layer that reads them; the program's table (QuillaryDefaultsKey) has a row
// made from each one it shares, and registers them all.
enum class ResourceDefaultsKey {
    // New resources run when their workspace starts.
    resourcesAreAutomaticallyByDefault,
    // A new shortcut resource passes the workspace's identifier as its input.
    setWorkspaceIDAsShortcutInput,
    // When the plug-ins' updates were last checked: an ISO 8601 time, as text.
    pluginsUpdatesLastRefreshDate,
    // The terminal (text): a desktop entry's path; by default the desktop's own terminal.
    // Absent (a desktop without one) and the original platform's value count as that.
    defaultTerminalAppPath,
    // The path of the application that opens web addresses by default (text).
    defaultBrowserAppPath,
    // The file manager (text): a desktop-file id; by default the desktop's own (the default
    // application for folders). Absent and the original platform's value count as that.
    defaultFileManagerAppBundle,
    // The Shortcuts tool (text): a path, or a name looked up on PATH; absent or empty is the
    // tool by its own name (ShortcutsManager::toolName()).
    shortcutsToolPath,
    // How long a run of the tool may take, in seconds (a positive number).
    shortcutsRunTimeout,
    // How long after a successful run the resource's launching ends, and how long a run's
    // input file is kept after the tool ended, in milliseconds (0 to a minute).
    shortcutsLaunchEndDelay,
    shortcutsInputFileLifetime,
};

namespace ResourceDefaults {

// The defaults found when they are registered: the desktop's browser, terminal and file
// manager (none when the desktop names none, so a reader sees no value rather than a made-up
// one), by what the pickers store for them (the entry's path, the desktop-file id).
QVariant desktopBrowserPath();
QVariant desktopTerminalPath();
QVariant desktopFileManagerIdentifier();

using Declaration = SettingDeclaration<ResourceDefaultsKey>;
using K = ResourceDefaultsKey;

inline constexpr std::array declarations {
    Declaration::boolean(K::resourcesAreAutomaticallyByDefault, "resourcesAreAutomaticallyByDefault", true)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Set to launch on start by default")),
    Declaration::boolean(K::setWorkspaceIDAsShortcutInput, "setWorkspaceIDAsShortcutInput", true),
    Declaration::text(K::pluginsUpdatesLastRefreshDate, "pluginsUpdatesLastRefreshDate"),
    Declaration::text(K::defaultTerminalAppPath, "defaultTerminalAppPath")
        .computed(&desktopTerminalPath)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Default Terminal")),
    Declaration::text(K::defaultBrowserAppPath, "defaultBrowserAppPath").computed(&desktopBrowserPath),
    Declaration::text(K::defaultFileManagerAppBundle, "defaultFileManagerAppBundle")
        .computed(&desktopFileManagerIdentifier)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Default File Manager")),
    Declaration::text(K::shortcutsToolPath, "shortcutsToolPath"),
    Declaration::number(K::shortcutsRunTimeout, "shortcutsRunTimeout", 120),
    Declaration::number(K::shortcutsLaunchEndDelay, "shortcutsLaunchEndDelay", 500),
    Declaration::number(K::shortcutsInputFileLifetime, "shortcutsInputFileLifetime", 1000),
};
static_assert(declaresEveryCaseInOrder(declarations), "every key is declared once, in the order of the enumeration");

constexpr const Declaration &declaration(ResourceDefaultsKey key)
{
    return declarations[static_cast<std::size_t>(key)];
}

// The setting in the standard store, or in the given one.
Setting setting(ResourceDefaultsKey key);
Setting setting(ResourceDefaultsKey key, platform::UserDefaults &store);

} // namespace ResourceDefaults

constexpr auto rawValueTable(ResourceDefaultsKey)
{
    return rawValueTableOf(ResourceDefaults::declarations);
}
