#pragma once

#include "modules/KivWhatsNew/Release.h"

#include <optional>

namespace KivWhatsNew {

// The releases in ascending version order (stable among equals): the last is the latest.
class ReleaseStore
{
public:
    // Sorts the releases and stops the program when two changes share an identifier: the
    // lists are the application's own data, so a duplicate is a fault of the build.
    explicit ReleaseStore(QList<Release> releases);
    // The stored form, an object whose "releases" array is kept in its own order, neither
    // sorted nor checked: its last release need not be the highest version.
    static Result<ReleaseStore> fromJson(const QByteArray &document);

    const QList<Release> &releases() const { return m_releases; }
    std::optional<Release> latestRelease() const;
    // The neighbours of the first release equal to the one given; none at either end or for
    // a release the store does not hold.
    std::optional<Release> previousRelease(const Release &release) const;
    std::optional<Release> nextRelease(const Release &release) const;

    // Whether every change identifier occurs once; checkChangeIDsAreUnique() stops otherwise.
    static bool changeIDsAreUnique(const QList<Release> &releases);
    void checkChangeIDsAreUnique() const;

private:
    struct Unchecked
    {
    };
    ReleaseStore(QList<Release> releases, Unchecked);

    QList<Release> m_releases;
};

} // namespace KivWhatsNew
