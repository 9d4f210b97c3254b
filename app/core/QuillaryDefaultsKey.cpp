#include "app/core/QuillaryDefaultsKey.h"

#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

namespace QuillaryDefaults {

void registerDefaults(platform::UserDefaults &defaults)
{
    using K = QuillaryDefaultsKey;
    // "startupWorkspace" and "currentWorkspaceID" have none: absent means none chosen.
    defaults.registerDefaults({
        {rawValue(K::openStartUpWindow), true},
        {rawValue(K::showWorkspaceRunError), true},
        {rawValue(K::hideOtherApplications), false},
        {rawValue(K::enableSounds), true},
        {rawValue(K::defaultTerminalAppPath), QStringLiteral("/Applications/Utilities/Terminal.app")},
        {rawValue(K::defaultFileManagerAppBundle), QStringLiteral("com.apple.finder")},
        {rawValue(K::hidePopoverAfterLaunchingAnyAction), false},
        {rawValue(K::hideSearchAfterOpeningEditor), false},
        {rawValue(K::launchOnStartup), false},
        {rawValue(K::didConvertLaunchOnStartupToNewMechanism), false},
        {rawValue(K::browserStyle), QStringLiteral("compact")},
        {rawValue(K::openActionWithClick), false},
    });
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
