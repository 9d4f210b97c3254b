/*
 * Keeps the seen markers in the user defaults, under one key for each version text.
 */
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"

#include "platform/UserDefaults.h"

namespace KivWhatsNew {

UserDefaultsSettingsStore::UserDefaultsSettingsStore(QString prefix, platform::UserDefaults *store)
    : m_prefix(std::move(prefix))
    , m_store(store)
{
}

platform::UserDefaults &UserDefaultsSettingsStore::store() const
{
    // A store passed in is not owned and must outlive this object.
    return m_store ? *m_store : platform::UserDefaults::standard();
}

QString UserDefaultsSettingsStore::key(const QString &version) const
{
    // With the default prefix, version 2.1 gives "WhatsNew-DidDisplay-2.1". Markers already saved
    // are found only while this form stays the same.
    return m_prefix + QStringLiteral("-DidDisplay-") + version;
}

bool UserDefaultsSettingsStore::didDisplay(const QString &version) const
{
    return store().value(key(version)).toBool();
}

void UserDefaultsSettingsStore::setDidDisplay(const QString &version)
{
    store().setValue(key(version), true);
    // Written through at once: the marker must survive a crash right after Continue.
    store().synchronize();
}

} // namespace KivWhatsNew
