#pragma once

#include "app/model/ModelDefaultsKey.h"
#include "app/resources/ResourceDefaultsKey.h"
#include "framework/foundation/SettingDeclaration.h"

#include <QString>
#include <QVariant>

#include <array>
#include <optional>

namespace platform {
class UserDefaults;
}

// Every setting of the program that is not a document. Each is declared once: in
// QuillaryDefaults::declarations below (name, type, default, label), or, for those the model
// or the resource kinds read too, in their own table (ModelDefaultsKey.h,
// ResourceDefaultsKey.h), of which the row below is made. The names are read as literal text
// elsewhere too, so they never change.
enum class QuillaryDefaultsKey {
    animateBrowserOpening,
    // The look (text): "system", "light" or "dark".
    appearance,
    // Kept for the settings files of earlier versions; nothing reads or writes it.
    appearanceMode,
    // The look of the browsers' rows (text): "standard", or "compact" (also for any other text).
    browserStyle,
    // Which form the browser of all workspaces shows (an integer): 0 the list, 1 the grid.
    // Absent or any other value counts as 0.
    browserViewStyle,
    // The terminal, the browser and the file manager: see ResourceDefaultsKey.h.
    defaultTerminalAppPath,
    didConvertLaunchOnStartupToNewMechanism,
    defaultBrowserAppPath,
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

namespace QuillaryDefaults {

// The default found when it is registered: the search window's shortcut.
QVariant searchWindowShortcut();

using Declaration = SettingDeclaration<QuillaryDefaultsKey>;

// The row of a setting that the model's or the resource kinds' table declares.
constexpr Declaration shared(QuillaryDefaultsKey key, ModelDefaultsKey declared)
{
    return Declaration::sameAs(key, ModelDefaults::declaration(declared));
}
constexpr Declaration shared(QuillaryDefaultsKey key, ResourceDefaultsKey declared)
{
    return Declaration::sameAs(key, ResourceDefaults::declaration(declared));
}

// The one declaration of each setting, in the order of the enumeration (checked below).
// "appearanceMode", "openEditorShortcut", "pluginsUpdatesLastRefreshDate", "startupWorkspace",
// "searchWindowScreenSize", "searchWindowFrame" and "currentWorkspaceID" have no default:
// absent means not chosen (or not saved) yet.
inline constexpr std::array declarations {
    Declaration::boolean(QuillaryDefaultsKey::animateBrowserOpening, "animateBrowserOpening", true),
    shared(QuillaryDefaultsKey::appearance, ModelDefaultsKey::appearance),
    Declaration::untyped(QuillaryDefaultsKey::appearanceMode, "appearanceMode"),
    Declaration::text(QuillaryDefaultsKey::browserStyle, "browserStyle", "compact"),
    Declaration::integer(QuillaryDefaultsKey::browserViewStyle, "browserViewStyle", 0),
    shared(QuillaryDefaultsKey::defaultTerminalAppPath, ResourceDefaultsKey::defaultTerminalAppPath),
    Declaration::boolean(QuillaryDefaultsKey::didConvertLaunchOnStartupToNewMechanism,
        "didConvertLaunchOnStartupToNewMechanism", false),
    shared(QuillaryDefaultsKey::defaultBrowserAppPath, ResourceDefaultsKey::defaultBrowserAppPath),
    shared(QuillaryDefaultsKey::defaultFileManagerAppBundle, ResourceDefaultsKey::defaultFileManagerAppBundle),
    Declaration::boolean(QuillaryDefaultsKey::enableSounds, "enableSounds", true)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Play sound")),
    Declaration::boolean(QuillaryDefaultsKey::editorWindowAlwaysOnTop, "editorWindowAlwaysOnTop", true)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Keep editor on top")),
    Declaration::boolean(QuillaryDefaultsKey::enableAnimations, "enableAnimations", true),
    Declaration::boolean(QuillaryDefaultsKey::hideOtherApplications, "hideOtherApplications", false)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Hide other applications")),
    Declaration::boolean(QuillaryDefaultsKey::hideSearchAfterOpeningEditor, "hideSearchAfterOpeningEditor", false)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Close after opening the editor")),
    Declaration::boolean(
        QuillaryDefaultsKey::hidePopoverAfterLaunchingAnyAction, "hidePopoverAfterLaunchingAnyAction", false)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Close after launching a resource manually")),
    Declaration::boolean(QuillaryDefaultsKey::launchOnStartup, "launchOnStartup", false),
    Declaration::boolean(QuillaryDefaultsKey::openStartUpWindow, "openStartUpWindow", true),
    Declaration::data(QuillaryDefaultsKey::openPopoverShortcut, "openPopoverShortcut")
        .computed(&searchWindowShortcut)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Open or hide Search")),
    Declaration::data(QuillaryDefaultsKey::openEditorShortcut, "openEditorShortcut")
        .labelled(QT_TRANSLATE_NOOP("Settings", "Open or hide editor")),
    Declaration::boolean(QuillaryDefaultsKey::openWorkspaceWithClick, "openWorkspaceWithClick", false)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Open workspace with a single click")),
    Declaration::boolean(QuillaryDefaultsKey::openActionWithClick, "openActionWithClick", false)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Open resource with a single click")),
    shared(QuillaryDefaultsKey::resourcesAreAutomaticallyByDefault,
        ResourceDefaultsKey::resourcesAreAutomaticallyByDefault),
    shared(QuillaryDefaultsKey::pluginsUpdatesLastRefreshDate, ResourceDefaultsKey::pluginsUpdatesLastRefreshDate),
    Declaration::boolean(QuillaryDefaultsKey::showWorkspaceRunError, "showWorkspaceRunError", true),
    Declaration::text(QuillaryDefaultsKey::startupWorkspace, "startupWorkspace")
        .labelled(QT_TRANSLATE_NOOP("Settings", "Launch workspace on startup"))
        .explained(QT_TRANSLATE_NOOP("Settings", "The selected workspace opens automatically when Quillary launches.")),
    Declaration::integer(QuillaryDefaultsKey::sorting, "sorting", 0)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Sort workspaces")),
    Declaration::dictionary(QuillaryDefaultsKey::searchWindowScreenSize, "searchWindowScreenSize"),
    Declaration::dictionary(QuillaryDefaultsKey::searchWindowFrame, "searchWindowFrame"),
    Declaration::boolean(QuillaryDefaultsKey::showDeleteAlert, "showDeleteAlert", true),
    Declaration::text(QuillaryDefaultsKey::currentWorkspaceID, "currentWorkspaceID"),
    Declaration::integer(QuillaryDefaultsKey::defaultAddingActionFileOperation, "defaultAddingActionFileOperation", 1),
    shared(QuillaryDefaultsKey::setWorkspaceIDAsShortcutInput, ResourceDefaultsKey::setWorkspaceIDAsShortcutInput),
    Declaration::boolean(QuillaryDefaultsKey::showActionFileOverwritingAlert, "showActionFileOverwritingAlert", true),
    Declaration::boolean(QuillaryDefaultsKey::shouldOverwriteActionFile, "shouldOverwriteActionFile", false),
    Declaration::boolean(QuillaryDefaultsKey::showCompactBrowser, "showCompactBrowser", false)
        .labelled(QT_TRANSLATE_NOOP("Settings", "Appearance"))
        .explained(QT_TRANSLATE_NOOP(
            "Settings", "Minimalistic appearance hides controls that are available from keyboard shortcuts.")),
    Declaration::boolean(QuillaryDefaultsKey::suppressPluginInstallationGuide, "suppressPluginInstallationGuide", false),
};
static_assert(declarations.size() == 36 && declaresEveryCaseInOrder(declarations),
    "every key is declared once, in the order of the enumeration");

} // namespace QuillaryDefaults

constexpr auto rawValueTable(QuillaryDefaultsKey)
{
    return rawValueTableOf(QuillaryDefaults::declarations);
}

namespace QuillaryDefaults {

// The declaration of the key.
constexpr const Declaration &declaration(QuillaryDefaultsKey key)
{
    return declarations[static_cast<std::size_t>(key)];
}
// The setting in the standard store, or in the given one.
Setting setting(QuillaryDefaultsKey key);
Setting setting(QuillaryDefaultsKey key, platform::UserDefaults &store);

// The type each key's value has, as the store keeps it (a QMetaType id: Bool, LongLong,
// QString, QByteArray, QVariantMap); QMetaType::UnknownType for "appearanceMode", which has
// none.
int valueType(QuillaryDefaultsKey key);

// Declares the type of every key above, and of the model's and the resource kinds' own, to
// the store (a value of another type then counts as absent, for every reader, and is kept
// aside with the file's damaged bytes), then registers the default values of those that have
// one.
void registerDefaults(platform::UserDefaults &defaults);

// The one read of the standard settings for the settings window and the program alike: the
// user's value, else the default, and only when it has the key's type (else an invalid
// QVariant: absent).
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
