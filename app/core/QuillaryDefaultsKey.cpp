#include "app/core/QuillaryDefaultsKey.h"

#include "app/core/GlobalShortcutBinder.h"
#include "app/model/Application.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

namespace QuillaryDefaults {

void registerDefaults(platform::UserDefaults &defaults)
{
    using K = QuillaryDefaultsKey;
    // Control-Option-Command-Down Arrow (the design's key code 125) opens the search window
    // until the user records another; the editor has no shortcut of its own until then.
    constexpr int downArrowKeyCode = 125;
    constexpr quint64 controlOptionCommand = 0x40000 | 0x80000 | 0x100000;
    // The browser that opens web addresses now; nothing is registered when the desktop
    // names none, so a reader sees no value rather than a made-up one.
    const std::optional<Application> browser = QuillaryDefaultAppManager::defaultBrowser();

    // "appearanceMode", "openEditorShortcut", "pluginsUpdatesLastRefreshDate",
    // "startupWorkspace", "searchWindowScreenSize", "searchWindowFrame" and
    // "currentWorkspaceID" have none: absent means not chosen (or not saved) yet.
    QVariantMap values {
        {rawValue(K::animateBrowserOpening), true},
        {rawValue(K::appearance), QStringLiteral("system")},
        {rawValue(K::browserStyle), QStringLiteral("compact")},
        {rawValue(K::browserViewStyle), qint64(0)},
        {rawValue(K::defaultTerminalAppPath), QStringLiteral("/Applications/Utilities/Terminal.app")},
        {rawValue(K::didConvertLaunchOnStartupToNewMechanism), false},
        {rawValue(K::defaultFileManagerAppBundle), QStringLiteral("com.apple.finder")},
        {rawValue(K::enableSounds), true},
        {rawValue(K::editorWindowAlwaysOnTop), true},
        {rawValue(K::enableAnimations), true},
        {rawValue(K::hideOtherApplications), false},
        {rawValue(K::hideSearchAfterOpeningEditor), false},
        {rawValue(K::hidePopoverAfterLaunchingAnyAction), false},
        {rawValue(K::launchOnStartup), false},
        {rawValue(K::openStartUpWindow), true},
        {rawValue(K::openPopoverShortcut),
            GlobalShortcutBinder::dataFromShortcut(downArrowKeyCode, controlOptionCommand)},
        {rawValue(K::openWorkspaceWithClick), false},
        {rawValue(K::openActionWithClick), false},
        {rawValue(K::resourcesAreAutomaticallyByDefault), true},
        {rawValue(K::showWorkspaceRunError), true},
        {rawValue(K::sorting), qint64(0)},
        {rawValue(K::showDeleteAlert), true},
        {rawValue(K::defaultAddingActionFileOperation), qint64(1)},
        {rawValue(K::setWorkspaceIDAsShortcutInput), true},
        {rawValue(K::showActionFileOverwritingAlert), true},
        {rawValue(K::shouldOverwriteActionFile), false},
        {rawValue(K::showCompactBrowser), false},
        {rawValue(K::suppressPluginInstallationGuide), false},
    };
    if (browser)
        values.insert(rawValue(K::defaultBrowserAppPath), browser->path());
    defaults.registerDefaults(values);
    defaults.synchronize();
}

QVariant value(QuillaryDefaultsKey key)
{
    return platform::UserDefaults::standard().value(rawValue(key));
}

bool boolValue(QuillaryDefaultsKey key)
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::Bool ? stored.toBool() : false;
}

std::optional<QString> stringValue(QuillaryDefaultsKey key)
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

void setValue(QuillaryDefaultsKey key, const QVariant &value)
{
    platform::UserDefaults::standard().setValue(rawValue(key), value);
}

void removeValue(QuillaryDefaultsKey key)
{
    platform::UserDefaults::standard().removeValue(rawValue(key));
}

} // namespace QuillaryDefaults
