/*
 * Decides whether the running version differs from the one recorded at first installation.
 * initialize writes that record for users with no earlier data and leaves an existing one alone;
 * both isUpdate checks later compare it with the current version.
 */
#include "modules/KivUtilities/UpdateDetector.h"

#include "platform/Bundle.h"
#include "platform/UserDefaults.h"

namespace KivUtilities {

UpdateDetector &UpdateDetector::shared()
{
    static UpdateDetector detector;
    return detector;
}

UpdateDetector::UpdateDetector(QString firstInstalledVersionKey, platform::UserDefaults *store, VersionText currentVersionText)
    : m_firstInstalledVersionKey(std::move(firstInstalledVersionKey))
    , m_store(store)
    , m_currentVersionText(std::move(currentVersionText))
{
    if (!m_currentVersionText) {
        m_currentVersionText = []() -> std::optional<QString> {
            const QString version = platform::Bundle::main().shortVersion;
            if (version.isEmpty())
                return std::nullopt;
            return version;
        };
    }
}

platform::UserDefaults &UpdateDetector::store() const
{
    // The standard store is looked up at each call when none was given.
    return m_store ? *m_store : platform::UserDefaults::standard();
}

void UpdateDetector::initialize(const QString &existingUserKey, platform::UserDefaults &userDefaults)
{
    // An existing user without a record gets none, and isUpdate then reports an update for a known
    // current version, since an empty optional differs from any text.
    if (!userDefaults.hasUserValue(existingUserKey) && !store().hasUserValue(m_firstInstalledVersionKey))
        saveFirstInstalledVersion();
    m_wasInitialized = true;
}

void UpdateDetector::saveFirstInstalledVersion()
{
    const std::optional<Version> current = currentVersion();
    // The record is written through Version::string, the same form isUpdate compares with.
    store().setValue(m_firstInstalledVersionKey, current ? current->string() : QStringLiteral("Unknown"));
    store().synchronize();
}

std::optional<Version> UpdateDetector::currentVersion() const
{
    const std::optional<QString> text = m_currentVersionText();
    if (!text)
        return std::nullopt;
    return Version(*text);
}

std::optional<QString> UpdateDetector::storedFirstInstalledVersion() const
{
    const QVariant stored = store().value(m_firstInstalledVersionKey);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

bool UpdateDetector::isUpdate() const
{
    const std::optional<Version> current = currentVersion();
    // Without a current version there is nothing to compare, and this form answers no; the
    // overload below answers yes.
    if (!current)
        return false;
    return storedFirstInstalledVersion() != current->string();
}

bool UpdateDetector::isUpdate(const QString &) const
{
    const std::optional<Version> current = currentVersion();
    if (!current)
        return true;
    return storedFirstInstalledVersion() != current->string();
}

} // namespace KivUtilities
