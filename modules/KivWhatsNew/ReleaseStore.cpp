#include "modules/KivWhatsNew/ReleaseStore.h"

#include <QSet>

#include <algorithm>

namespace KivWhatsNew {

ReleaseStore::ReleaseStore(QList<Release> releases)
    : m_releases(std::move(releases))
{
    std::stable_sort(m_releases.begin(), m_releases.end());
    checkChangeIDsAreUnique();
}

std::optional<Release> ReleaseStore::latestRelease() const
{
    if (m_releases.isEmpty())
        return std::nullopt;
    return m_releases.last();
}

std::optional<Release> ReleaseStore::previousRelease(const Release &release) const
{
    const qsizetype index = m_releases.indexOf(release);
    if (index <= 0)
        return std::nullopt;
    return m_releases.at(index - 1);
}

std::optional<Release> ReleaseStore::nextRelease(const Release &release) const
{
    const qsizetype index = m_releases.indexOf(release);
    if (index < 0 || index + 1 >= m_releases.size())
        return std::nullopt;
    return m_releases.at(index + 1);
}

bool ReleaseStore::changeIDsAreUnique(const QList<Release> &releases)
{
    QSet<QString> seen;
    for (const Release &release : releases) {
        for (const Change &change : release.changes) {
            if (seen.contains(change.id))
                return false;
            seen.insert(change.id);
        }
    }
    return true;
}

void ReleaseStore::checkChangeIDsAreUnique() const
{
    if (!changeIDsAreUnique(m_releases))
        qFatal("Cannot load releases. Changes IDs are not unique!");
}

} // namespace KivWhatsNew
