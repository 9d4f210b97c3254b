#include "app/core/QuillaryDefaultsKey.h"

#include "app/core/GlobalShortcutBinder.h"
#include "app/model/Application.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

namespace QuillaryDefaults {

int valueType(QuillaryDefaultsKey key)
{
    using K = QuillaryDefaultsKey;
    switch (key) {
    case K::appearanceMode:
        return QMetaType::UnknownType;
    case K::appearance:
    case K::browserStyle:
    case K::defaultTerminalAppPath:
    case K::defaultBrowserAppPath:
    case K::defaultFileManagerAppBundle:
    case K::startupWorkspace:
    case K::currentWorkspaceID:
    // An ISO 8601 time, as text.
    case K::pluginsUpdatesLastRefreshDate:
        return QMetaType::QString;
    case K::browserViewStyle:
    case K::sorting:
    case K::defaultAddingActionFileOperation:
        return QMetaType::LongLong;
    case K::openPopoverShortcut:
    case K::openEditorShortcut:
        return QMetaType::QByteArray;
    case K::searchWindowScreenSize:
    case K::searchWindowFrame:
        return QMetaType::QVariantMap;
    case K::animateBrowserOpening:
    case K::didConvertLaunchOnStartupToNewMechanism:
    case K::enableSounds:
    case K::editorWindowAlwaysOnTop:
    case K::enableAnimations:
    case K::hideOtherApplications:
    case K::hideSearchAfterOpeningEditor:
    case K::hidePopoverAfterLaunchingAnyAction:
    case K::launchOnStartup:
    case K::openStartUpWindow:
    case K::openWorkspaceWithClick:
    case K::openActionWithClick:
    case K::resourcesAreAutomaticallyByDefault:
    case K::showWorkspaceRunError:
    case K::showDeleteAlert:
    case K::setWorkspaceIDAsShortcutInput:
    case K::showActionFileOverwritingAlert:
    case K::shouldOverwriteActionFile:
    case K::showCompactBrowser:
    case K::suppressPluginInstallationGuide:
        return QMetaType::Bool;
    }
    return QMetaType::UnknownType;
}

void registerDefaults(platform::UserDefaults &defaults)
{
    using K = QuillaryDefaultsKey;
    // Types first: a value of the wrong type from the file is out before any default shows.
    QHash<QString, int> types;
    for (const K key : allCases<K>()) {
        if (const int type = valueType(key); type != QMetaType::UnknownType)
            types.insert(rawValue(key), type);
    }
    defaults.declareTypes(types);

    // Control-Option-Command-Down Arrow (the design's key code 125) opens the search window
    // until the user records another; the editor has no shortcut of its own until then.
    constexpr int downArrowKeyCode = 125;
    constexpr quint64 controlOptionCommand = 0x40000 | 0x80000 | 0x100000;
    // The browser that opens web addresses now; nothing is registered when the desktop
    // names none, so a reader sees no value rather than a made-up one. The same for the
    // terminal and the file manager below.
    const std::optional<Application> browser = QuillaryDefaultAppManager::defaultBrowser();

    // "appearanceMode", "openEditorShortcut", "pluginsUpdatesLastRefreshDate",
    // "startupWorkspace", "searchWindowScreenSize", "searchWindowFrame" and
    // "currentWorkspaceID" have none: absent means not chosen (or not saved) yet.
    QVariantMap values {
        {rawValue(K::animateBrowserOpening), true},
        {rawValue(K::appearance), QStringLiteral("system")},
        {rawValue(K::browserStyle), QStringLiteral("compact")},
        {rawValue(K::browserViewStyle), qint64(0)},
        {rawValue(K::didConvertLaunchOnStartupToNewMechanism), false},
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
    // The desktop's own terminal and file manager, by what the pickers store for them (the
    // entry's path, the desktop-file id); none when the desktop has none.
    if (const std::optional<Application> terminal = QuillaryDefaultAppManager::desktopTerminal())
        values.insert(rawValue(K::defaultTerminalAppPath), terminal->path());
    if (const std::optional<Application> files = QuillaryDefaultAppManager::desktopFileManager();
        files && !files->identifier().isEmpty())
        values.insert(rawValue(K::defaultFileManagerAppBundle), files->identifier());
    defaults.registerDefaults(values);
    defaults.synchronize();
}

namespace {

// A settings file of the original platform names the system's own terminal or file manager:
// here that is the desktop's own, the default.
bool standsForTheDefault(QuillaryDefaultsKey key, const QVariant &stored)
{
    using K = QuillaryDefaultsKey;
    return (key == K::defaultTerminalAppPath && QuillaryDefaultAppManager::standsForDesktopTerminal(stored.toString()))
        || (key == K::defaultFileManagerAppBundle
            && QuillaryDefaultAppManager::standsForDesktopFileManager(stored.toString()));
}

} // namespace

QVariant value(QuillaryDefaultsKey key)
{
    const platform::UserDefaults &store = platform::UserDefaults::standard();
    const QVariant stored = store.value(rawValue(key));
    const int type = valueType(key);
    if (type != QMetaType::UnknownType && stored.typeId() != type)
        return {};
    if (standsForTheDefault(key, stored))
        return store.registeredDefault(rawValue(key));
    return stored;
}

std::optional<QString> userStringValue(QuillaryDefaultsKey key)
{
    const platform::UserDefaults &store = platform::UserDefaults::standard();
    if (!store.hasUserValue(rawValue(key)))
        return std::nullopt;
    const QVariant stored = store.value(rawValue(key));
    if (stored.typeId() != QMetaType::QString || standsForTheDefault(key, stored))
        return std::nullopt;
    return stored.toString();
}

bool boolValue(QuillaryDefaultsKey key)
{
    return value(key).toBool();
}

std::optional<qint64> integerValue(QuillaryDefaultsKey key)
{
    const QVariant stored = value(key);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toLongLong();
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
