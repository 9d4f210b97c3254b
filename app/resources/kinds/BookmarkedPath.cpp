#include "app/resources/kinds/BookmarkedPath.h"

#include "app/model/LocalPathsAccessBookmarks.h"
#include "platform/Bookmark.h"

QString BookmarkedPath::resolvePath(bool mountingVolumes)
{
    std::optional<QString> resolved;
    if (pathBookmark)
        resolved = LocalPathsAccessBookmarks::shared().resolvePathBookmark(*pathBookmark, mountingVolumes);
    const QString path = resolved ? *resolved : lastAvailablePath.value_or(QString());
    if (!path.isEmpty())
        lastAvailablePath = path;
    return path;
}

std::optional<QString> BookmarkedPath::bookmarkFor(const QString &path)
{
    return LocalPathsAccessBookmarks::shared().pathBookmark(path);
}

void accessBookmarkedFolder(const QString &path, bool mountingVolumes)
{
    const LocalPathsAccessBookmarks &bookmarks = LocalPathsAccessBookmarks::shared();
    std::optional<QUrl> location = bookmarks.bookmarkedURL(path, false);
    if (!location && mountingVolumes)
        location = bookmarks.bookmarkedURL(path, true);
    if (location)
        platform::Bookmark::startAccessing(location->toLocalFile());
}
