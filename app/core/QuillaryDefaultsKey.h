#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <optional>
#include <utility>

namespace platform {
class UserDefaults;
}

// Every setting of the program that is not a document, under the name the settings file
// keeps it by (the names are read as literal text elsewhere too, so they never change).
enum class QuillaryDefaultsKey {
    animateBrowserOpening,
    appearance,
    // Kept for the settings files of earlier versions; nothing reads or writes it.
    appearanceMode,
    // The look of the browsers' rows (text): "standard", or "compact" (also for any other text).
    browserStyle,
    // Which form the browser of all workspaces shows (an integer): 0 the list, 1 the grid.
    // Absent or any other value counts as 0.
    browserViewStyle,
    // The terminal (text): a desktop entry's path; by default the desktop's own terminal.
    // Absent (a desktop without one) and the original platform's value count as that.
    defaultTerminalAppPath,
    didConvertLaunchOnStartupToNewMechanism,
    // The path of the application that opens web addresses by default (text).
    defaultBrowserAppPath,
    // The file manager (text): a desktop-file id; by default the desktop's own (the default
    // application for folders). Absent and the original platform's value count as that.
    defaultFileManagerAppBundle,
    enableSounds,
    editorWindowAlwaysOnTop,
    enableAnimations,
    hideOtherApplications,
    hideSearchAfterOpeningEditor,
    hidePopoverAfterLaunchingAnyAction,
    launchOnStartup,
    openStartUpWindow,
    openPopoverShortcut,
    openEditorShortcut,
    // A click on a workspace of the search results starts it.
    openWorkspaceWithClick,
    // A single click on a resource of the workspace page runs it.
    openActionWithClick,
    resourcesAreAutomaticallyByDefault,
    pluginsUpdatesLastRefreshDate,
    showWorkspaceRunError,
    startupWorkspace,
    // The order of the search window's workspace list (an integer): 0 store order, 1 name,
    // 2 number of runs, 3 last opened. Absent counts as 0.
    sorting,
    searchWindowScreenSize,
    searchWindowFrame,
    showDeleteAlert,
    currentWorkspaceID,
    defaultAddingActionFileOperation,
    setWorkspaceIDAsShortcutInput,
    showActionFileOverwritingAlert,
    shouldOverwriteActionFile,
    // The compact style of the workspace browser; the search results hide their buttons in it.
    showCompactBrowser,
    // The plug-in installation guide is not shown again (absent counts as false).
    suppressPluginInstallationGuide,
};

constexpr auto rawValueTable(QuillaryDefaultsKey)
{
    using K = QuillaryDefaultsKey;
    return std::array {
        std::pair {K::animateBrowserOpening, "animateBrowserOpening"},
        std::pair {K::appearance, "appearance"},
        std::pair {K::appearanceMode, "appearanceMode"},
        std::pair {K::browserStyle, "browserStyle"},
        std::pair {K::browserViewStyle, "browserViewStyle"},
        std::pair {K::defaultTerminalAppPath, "defaultTerminalAppPath"},
        std::pair {K::didConvertLaunchOnStartupToNewMechanism, "didConvertLaunchOnStartupToNewMechanism"},
        std::pair {K::defaultBrowserAppPath, "defaultBrowserAppPath"},
        std::pair {K::defaultFileManagerAppBundle, "defaultFileManagerAppBundle"},
        std::pair {K::enableSounds, "enableSounds"},
        std::pair {K::editorWindowAlwaysOnTop, "editorWindowAlwaysOnTop"},
        std::pair {K::enableAnimations, "enableAnimations"},
        std::pair {K::hideOtherApplications, "hideOtherApplications"},
        std::pair {K::hideSearchAfterOpeningEditor, "hideSearchAfterOpeningEditor"},
        std::pair {K::hidePopoverAfterLaunchingAnyAction, "hidePopoverAfterLaunchingAnyAction"},
        std::pair {K::launchOnStartup, "launchOnStartup"},
        std::pair {K::openStartUpWindow, "openStartUpWindow"},
        std::pair {K::openPopoverShortcut, "openPopoverShortcut"},
        std::pair {K::openEditorShortcut, "openEditorShortcut"},
        std::pair {K::openWorkspaceWithClick, "openWorkspaceWithClick"},
        std::pair {K::openActionWithClick, "openActionWithClick"},
        std::pair {K::resourcesAreAutomaticallyByDefault, "resourcesAreAutomaticallyByDefault"},
        std::pair {K::pluginsUpdatesLastRefreshDate, "pluginsUpdatesLastRefreshDate"},
        std::pair {K::showWorkspaceRunError, "showWorkspaceRunError"},
        std::pair {K::startupWorkspace, "startupWorkspace"},
        std::pair {K::sorting, "sorting"},
        std::pair {K::searchWindowScreenSize, "searchWindowScreenSize"},
        std::pair {K::searchWindowFrame, "searchWindowFrame"},
        std::pair {K::showDeleteAlert, "showDeleteAlert"},
        std::pair {K::currentWorkspaceID, "currentWorkspaceID"},
        std::pair {K::defaultAddingActionFileOperation, "defaultAddingActionFileOperation"},
        std::pair {K::setWorkspaceIDAsShortcutInput, "setWorkspaceIDAsShortcutInput"},
        std::pair {K::showActionFileOverwritingAlert, "showActionFileOverwritingAlert"},
        std::pair {K::shouldOverwriteActionFile, "shouldOverwriteActionFile"},
        std::pair {K::showCompactBrowser, "showCompactBrowser"},
        std::pair {K::suppressPluginInstallationGuide, "suppressPluginInstallationGuide"},
    };
}

namespace QuillaryDefaults {

// The type each key's value has, as the store keeps it (a QMetaType id: Bool, LongLong,
// QString, QByteArray, QVariantMap); QMetaType::UnknownType for "appearanceMode", which has
// none.
int valueType(QuillaryDefaultsKey key);

// Declares the type of every key above to the store (a value of another type then counts as
// absent, for every reader, and is kept aside with the file's damaged bytes), then registers
// the default values of those that have one.
void registerDefaults(platform::UserDefaults &defaults);

// The one read of the standard settings for the settings window and the program alike: the
// user's value, else the registered default, and only when it has the key's type (else an
// invalid QVariant: absent).
QVariant value(QuillaryDefaultsKey key);
// False when absent.
bool boolValue(QuillaryDefaultsKey key);
// None when absent.
std::optional<qint64> integerValue(QuillaryDefaultsKey key);
// None when absent.
std::optional<QString> stringValue(QuillaryDefaultsKey key);
// The user's own choice under a text key: none while the default shows (no value of the user's,
// or one that reads as the default, such as the original platform's terminal).
std::optional<QString> userStringValue(QuillaryDefaultsKey key);
void setValue(QuillaryDefaultsKey key, const QVariant &value);
void removeValue(QuillaryDefaultsKey key);

} // namespace QuillaryDefaults
