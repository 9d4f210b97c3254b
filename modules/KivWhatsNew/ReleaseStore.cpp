/*
 * Holds a list of releases and answers by position: the last entry is the latest, and the entries
 * beside a release are its neighbours. The public constructor sorts the list and checks the change
 * identifiers, while fromJson() takes the private one and skips both steps. The member functions
 * only read the list afterwards and hand out copies of single releases.
 */
#include "modules/KivWhatsNew/ReleaseStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace KivWhatsNew {

ReleaseStore::ReleaseStore(QList<Release> releases)
    : m_releases(std::move(releases))
{
    std::stable_sort(m_releases.begin(), m_releases.end());
    checkChangeIDsAreUnique();
}

ReleaseStore::ReleaseStore(QList<Release> releases, Unchecked)
    : m_releases(std::move(releases))
{
}

Result<ReleaseStore> ReleaseStore::fromJson(const QByteArray &document)
{
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    // object() is empty for a failed parse or a top-level array, so the key can be read before the
    // checks below.
    const QJsonValue list = json.object().value(QStringLiteral("releases"));
    if (parseError.error != QJsonParseError::NoError || !json.isObject() || !list.isArray())
        return std::unexpected(Error(QStringLiteral("KivWhatsNew.Decoding"), 1,
            QStringLiteral("the release store is not an object with a \"releases\" array")));
    QList<Release> releases;
    for (const QJsonValue &value : list.toArray()) {
        auto release = Release::fromJson(value);
        // One release that cannot be decoded fails the whole document; no partial store is
        // returned.
        if (!release)
            return std::unexpected(release.error());
        releases.append(std::move(*release));
    }
    return ReleaseStore(std::move(releases), Unchecked {});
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
    // The first test matters: an index of -1 would otherwise give the entry at 0. With three
    // releases, index 2 gives 2 + 1 >= 3, so there is none.
    if (index < 0 || index + 1 >= m_releases.size())
        return std::nullopt;
    return m_releases.at(index + 1);
}

bool ReleaseStore::changeIDsAreUnique(const QList<Release> &releases)
{
    // One set spans the whole list, so an identifier repeated in two different releases is a
    // duplicate too.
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
