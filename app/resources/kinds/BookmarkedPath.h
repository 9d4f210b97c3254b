#pragma once

#include <QString>

#include <optional>

// The target of the kinds that keep a local item (file, folder, terminal directory): the
// item's path bookmark (LocalPathsAccessBookmarks::pathBookmark) and the last path at which
// it was found, the fall-back when the bookmark does not resolve.
struct BookmarkedPath
{
    std::optional<QString> pathBookmark;
    std::optional<QString> lastAvailablePath;

    // The item's current path: where the bookmark resolves to, else the last available path
    // with "~" expanded, else the empty text. A path that is not absolute is no item (a
    // relative one would be read against whatever folder the program runs in): the empty
    // text. A path the bookmark resolves to is kept as the last available path (a cache: the
    // kind tells its owner without a change notice). Reading never mounts a volume; opening
    // may.
    QString resolvePath(bool mountingVolumes);

    // The path-bookmark text of a path; none for the empty text or when none can be made.
    static std::optional<QString> bookmarkFor(const QString &path);
};

// Before a local item is opened: starts access to the granted location that covers the path,
// looked for without mounting and then, when that finds none, with mounting when allowed. The
// access is never stopped (it lasts as long as the program); nothing happens when no granted
// location covers the path.
void accessBookmarkedFolder(const QString &path, bool mountingVolumes);
