/*
 * Keeps one process-wide list of opened paths and ends access to them in list order.
 */
#include "app/core/LocalPathsAccess.h"

#include "platform/Bookmark.h"

LocalPathsAccess &LocalPathsAccess::shared()
{
    static LocalPathsAccess access;
    return access;
}

void LocalPathsAccess::stopAccessingAll()
{
    for (const QString &path : std::as_const(m_paths))
        platform::Bookmark::stopAccessing(path);
    m_paths.clear();
}
