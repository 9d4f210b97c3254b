#include "app/core/QuillaryDefaultsKey.h"

#include "app/core/GlobalShortcutBinder.h"
#include "framework/foundation/FrameworkDefaultsKey.h"
#include "app/resources/QuillaryDefaultAppManager.h"
#include "platform/UserDefaults.h"

namespace QuillaryDefaults {

QVariant searchWindowShortcut()
{
    // Control-Option-Command-Down Arrow (the design's key code 125) opens the search window
    // until the user records another; the editor has no shortcut of its own until then.
    constexpr int downArrowKeyCode = 125;
    constexpr quint64 controlOptionCommand = 0x40000 | 0x80000 | 0x100000;
    return GlobalShortcutBinder::dataFromShortcut(downArrowKeyCode, controlOptionCommand);
}

Setting setting(QuillaryDefaultsKey key)
{
    return Setting(declaration(key));
}

Setting setting(QuillaryDefaultsKey key, platform::UserDefaults &store)
{
    return Setting(declaration(key), store);
}

int valueType(QuillaryDefaultsKey key)
{
    return declaration(key).type;
}

void registerDefaults(platform::UserDefaults &defaults)
{
    // The shared rows are registered with their own tables (each default found once).
    registerSettings(defaults, FrameworkDefaults::declarations);
    registerSettings(defaults, ModelDefaults::declarations);
    registerSettings(defaults, ResourceDefaults::declarations);
    registerSettings(defaults, declarations);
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
    const Setting current = setting(key);
    const QVariant stored = current.value();
    if (stored.isValid() && standsForTheDefault(key, stored))
        return current.store().registeredDefault(current.name());
    return stored;
}

std::optional<QString> userStringValue(QuillaryDefaultsKey key)
{
    const Setting current = setting(key);
    if (!current.hasUserValue())
        return std::nullopt;
    const QVariant stored = current.store().value(current.name());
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
    setting(key).setValue(value);
}

void removeValue(QuillaryDefaultsKey key)
{
    setting(key).reset();
}

} // namespace QuillaryDefaults
