/*
 * Compares the newest stored release with the running version and the seen marker, and keeps the
 * answer for the rest of the run.
 */
#include "modules/KivWhatsNew/ReleaseFinder.h"

#include "modules/KivUtilities/UpdateDetector.h"
#include "modules/KivWhatsNew/ReleaseStore.h"
#include "modules/KivWhatsNew/WhatsNewSettingsStore.h"

namespace KivWhatsNew {

ReleaseFinder::ReleaseFinder(const KivUtilities::UpdateDetector &updateDetector, const ReleaseStore &releaseStore,
    WhatsNewSettingsStore &settingsStore)
    : m_updateDetector(updateDetector)
    , m_releaseStore(releaseStore)
    , m_settingsStore(settingsStore)
{
}

const std::optional<Release> &ReleaseFinder::releaseToDisplay()
{
    // The outer optional tells whether find() has run and the inner one what it found, so an
    // answer of none is kept as well.
    if (!m_releaseToDisplay)
        m_releaseToDisplay = find();
    return *m_releaseToDisplay;
}

std::optional<Release> ReleaseFinder::find()
{
    const std::optional<Release> latest = m_releaseStore.latestRelease();
    // An empty store ends here, before the first-installation marker is written.
    if (!latest)
        return std::nullopt;
    const KivUtilities::Version current = m_updateDetector.currentVersion().value_or(KivUtilities::Version());
    if (!m_updateDetector.isUpdate()) {
        // A first installation has nothing new to tell: its own notes never show by themselves.
        m_settingsStore.setDidDisplay(current.string());
        return std::nullopt;
    }
    // With 2.1 running and 2.0 as the newest notes, nothing is shown.
    if (latest->version == current && !m_settingsStore.didDisplay(current.string()))
        return latest;
    return std::nullopt;
}

} // namespace KivWhatsNew
