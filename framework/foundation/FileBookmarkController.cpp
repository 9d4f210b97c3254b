/*
 * Opens access to the stored locations on construction and decides coverage by comparing
 * normalised path text. Granting checks coverage first, so a location inside a stored folder adds
 * no entry of its own.
 */
#include "framework/foundation/FileBookmarkController.h"

#include "framework/foundation/FileBookmarkStore.h"
#include "platform/Bookmark.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Drops trailing slashes and resolves dot segments, and composes accents, so that a letter
// followed by a combining mark equals the same letter stored as one character.
QString comparable(const QString &path)
{
    return QDir::cleanPath(path).normalized(QString::NormalizationForm_C);
}

} // namespace

FileBookmarkController::FileBookmarkController(FileBookmarkStore &store)
    : m_store(&store)
{
    for (const QUrl &url : m_store->urls())
        platform::Bookmark::startAccessing(url.toLocalFile());
}

bool FileBookmarkController::hasAccess(const QUrl &url) const
{
    return QFileInfo(url.toLocalFile()).isReadable();
}

bool FileBookmarkController::locationCovers(const QString &location, const QString &path)
{
    if (location.isEmpty() || path.isEmpty())
        return false;
    const QString granted = comparable(location);
    const QString asked = comparable(path);
    if (asked == granted)
        return true;
    // The root still ends in a slash after cleaning; a second one would give "//", and "/a" would
    // no longer match.
    const QString folder = granted.endsWith(u'/') ? granted : granted + u'/';
    return asked.startsWith(folder);
}

bool FileBookmarkController::hasBookmark(const QUrl &url) const
{
    // A URL that is not a local file gives an empty path, which no location covers.
    const QString path = url.toLocalFile();
    for (const QUrl &location : m_store->urls()) {
        if (locationCovers(location.toLocalFile(), path))
            return true;
    }
    return false;
}

void FileBookmarkController::grantAccess(const QUrl &url)
{
    if (hasBookmark(url))
        return;
    QList<QUrl> urls = m_store->urls();
    urls.append(url);
    m_store->setUrls(urls);
    platform::Bookmark::startAccessing(url.toLocalFile());
}
