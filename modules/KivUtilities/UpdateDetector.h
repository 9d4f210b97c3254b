#pragma once

#include "framework/foundation/FrameworkDefaultsKey.h"
#include "modules/KivUtilities/Version.h"

#include <QString>

#include <functional>
#include <optional>

namespace platform {
class UserDefaults;
}

namespace KivUtilities {

// Remembers in the settings the version with which the application was first installed,
// and tells whether the running version is an update of an earlier installation.
//
// The caller initialises the detector at every start with a setting that only a user of
// an earlier run has (the first-run tutorial sets it when it ends). While that setting has
// no value of the user's own, the running version is recorded as the first installed one,
// once: a later start finds it recorded and leaves it, so an update that comes before the
// tutorial is finished still counts as one. A registered default of that setting does not
// make a user an earlier one, so the detector may run after the defaults are registered.
// Main thread.
class UpdateDetector
{
public:
    using VersionText = std::function<std::optional<QString>()>;

    static UpdateDetector &shared();

    // currentVersionText answers the running version's text, none when the bundle has none
    // (the main bundle's short version unless given).
    explicit UpdateDetector(
        QString firstInstalledVersionKey
        = FrameworkDefaults::declaration(FrameworkDefaultsKey::firstInstalledVersion).storedName(),
        platform::UserDefaults *store = nullptr, VersionText currentVersionText = {});

    const QString &firstInstalledVersionKey() const { return m_firstInstalledVersionKey; }
    bool wasInitialized() const { return m_wasInitialized; }

    void initialize(const QString &existingUserKey, platform::UserDefaults &userDefaults);
    // Writes the running version's text, or "Unknown" without one, replacing any earlier value.
    void saveFirstInstalledVersion();

    // Whether the running version differs (as text) from the recorded one; true when
    // nothing is recorded, false when the bundle has no version.
    bool isUpdate() const;
    // The same, except that a bundle without a version counts as an update. The version
    // given takes no part in the answer.
    bool isUpdate(const QString &since) const;

    std::optional<Version> currentVersion() const;
    std::optional<QString> storedFirstInstalledVersion() const;

private:
    platform::UserDefaults &store() const;

    QString m_firstInstalledVersionKey;
    platform::UserDefaults *m_store;
    VersionText m_currentVersionText;
    bool m_wasInitialized = false;
};

} // namespace KivUtilities
