#pragma once

#include <QStringList>

// The paths of the user's files that are open for access through their bookmarks, so that
// quitting gives every one of them back.
class LocalPathsAccess
{
public:
    static LocalPathsAccess &shared();

    const QStringList &paths() const { return m_paths; }
    void setPaths(QStringList paths) { m_paths = std::move(paths); }
    // Stops access to each path in order; the list is empty afterwards.
    void stopAccessingAll();

private:
    QStringList m_paths;
};
