#pragma once

#include "modules/KivWhatsNew/Release.h"

#include <functional>
#include <optional>

namespace KivUtilities {
class UpdateDetector;
}

namespace KivWhatsNew {

class ReleaseStore;
class WhatsNewSettingsStore;

// Decides once per run which release, if any, to show after an update: the latest release,
// when the running version is an update, its text is exactly the latest release's, and its
// notes were not seen yet. On a first installation it marks the running version seen, so its
// notes never show by themselves. The referenced objects outlive the finder.
class ReleaseFinder
{
public:
    ReleaseFinder(const KivUtilities::UpdateDetector &updateDetector, const ReleaseStore &releaseStore,
        WhatsNewSettingsStore &settingsStore);

    // Computed on the first call and kept.
    const std::optional<Release> &releaseToDisplay();

private:
    std::optional<Release> find();

    const KivUtilities::UpdateDetector &m_updateDetector;
    const ReleaseStore &m_releaseStore;
    WhatsNewSettingsStore &m_settingsStore;
    std::optional<std::optional<Release>> m_releaseToDisplay;
};

} // namespace KivWhatsNew
