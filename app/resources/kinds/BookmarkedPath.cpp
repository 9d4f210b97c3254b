#include "app/resources/kinds/BookmarkedPath.h"

#include "app/model/LocalPathsAccessBookmarks.h"
#include "app/model/PathAndText.h"
#include "platform/Bookmark.h"

namespace {

bool isAbsolute(const QString &path)
{
    // Not QDir::isAbsolutePath: it also takes ":/..." (Qt's resources) as absolute.
    return path.startsWith(QLatin1Char('/'));
}

} // namespace

QString BookmarkedPath::resolvePath(bool mountingVolumes)
{
    if (pathBookmark) {
        const std::optional<QString> resolved
            = LocalPathsAccessBookmarks::shared().resolvePathBookmark(*pathBookmark, mountingVolumes);
        if (resolved && isAbsolute(*resolved)) {
            lastAvailablePath = *resolved;
            return *resolved;
        }
    }
    // The stored text stays as it was written ("~/x" is not rewritten).
    const QString path = expandTilde(lastAvailablePath.value_or(QString()));
    return isAbsolute(path) ? path : QString();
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
