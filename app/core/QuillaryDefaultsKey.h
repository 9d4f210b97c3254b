#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace platform {
class UserDefaults;
}

// The settings that start-up, the application object, starting workspaces and the
// default-application menus read and write, under the names the settings file keeps.
// The settings subsystem completes the list with its own keys and registers the defaults
// of all of them.
enum class QuillaryDefaultsKey {
    openStartUpWindow,
    startupWorkspace,
    currentWorkspaceID,
    showWorkspaceRunError,
    hideOtherApplications,
    enableSounds,
    defaultTerminalAppPath,
    defaultFileManagerAppBundle,
    hidePopoverAfterLaunchingAnyAction,
    hideSearchAfterOpeningEditor,
    // The order of the search window's workspace list (an integer): 0 store order, 1 name,
    // 2 number of runs, 3 last opened. Absent counts as 0.
    sorting,
    openPopoverShortcut,
    openEditorShortcut,
    launchOnStartup,
    didConvertLaunchOnStartupToNewMechanism,
    // The compact style of the workspace browser; the search results hide their buttons in it.
    showCompactBrowser,
    // A click on a workspace of the search results starts it.
    openWorkspaceWithClick,
    // Which form the browser of all workspaces shows (an integer): 0 the list, 1 the grid.
    // Absent or any other value counts as 0.
    browserViewStyle,
    // The look of the browsers' rows (text): "standard", or "compact" (also for any other text).
    browserStyle,
    // The path of the application that opens web addresses by default (text).
    defaultBrowserAppPath,
    // A single click on a resource of the workspace page runs it.
    openActionWithClick,
    // The plug-in installation guide is not shown again (absent counts as false).
    suppressPluginInstallationGuide,
};

constexpr auto rawValueTable(QuillaryDefaultsKey)
{
    using K = QuillaryDefaultsKey;
    return std::array {
        std::pair {K::openStartUpWindow, "openStartUpWindow"},
        std::pair {K::startupWorkspace, "startupWorkspace"},
        std::pair {K::currentWorkspaceID, "currentWorkspaceID"},
        std::pair {K::showWorkspaceRunError, "showWorkspaceRunError"},
        std::pair {K::hideOtherApplications, "hideOtherApplications"},
        std::pair {K::enableSounds, "enableSounds"},
        std::pair {K::defaultTerminalAppPath, "defaultTerminalAppPath"},
        std::pair {K::defaultFileManagerAppBundle, "defaultFileManagerAppBundle"},
        std::pair {K::hidePopoverAfterLaunchingAnyAction, "hidePopoverAfterLaunchingAnyAction"},
        std::pair {K::hideSearchAfterOpeningEditor, "hideSearchAfterOpeningEditor"},
        std::pair {K::sorting, "sorting"},
        std::pair {K::openPopoverShortcut, "openPopoverShortcut"},
        std::pair {K::openEditorShortcut, "openEditorShortcut"},
        std::pair {K::launchOnStartup, "launchOnStartup"},
        std::pair {K::didConvertLaunchOnStartupToNewMechanism, "didConvertLaunchOnStartupToNewMechanism"},
        std::pair {K::showCompactBrowser, "showCompactBrowser"},
        std::pair {K::openWorkspaceWithClick, "openWorkspaceWithClick"},
        std::pair {K::browserViewStyle, "browserViewStyle"},
        std::pair {K::browserStyle, "browserStyle"},
        std::pair {K::defaultBrowserAppPath, "defaultBrowserAppPath"},
        std::pair {K::openActionWithClick, "openActionWithClick"},
        std::pair {K::suppressPluginInstallationGuide, "suppressPluginInstallationGuide"},
    };
}

namespace QuillaryDefaults {

// Registers the default values of the keys above that have one.
void registerDefaults(platform::UserDefaults &defaults);

// Reads of the standard settings (the user's value, else the registered default).
QVariant value(QuillaryDefaultsKey key);
bool boolValue(QuillaryDefaultsKey key);
// None when there is no value or it is not text.
std::optional<QString> stringValue(QuillaryDefaultsKey key);
void setValue(QuillaryDefaultsKey key, const QVariant &value);
void removeValue(QuillaryDefaultsKey key);

} // namespace QuillaryDefaults
