/*
 * Resolves, searches and extends the list of granted locations, and turns single paths into
 * bookmark text and back. A query runs from the stored archive through resolution to the covering
 * test, so LocalPathsAccessBookmarks holds no state of its own and a new grant counts from the
 * next query on. Path bookmarks never touch the setting: their text stays with the caller.
 * LocalPathsAccess is separate and holds the URLs whose access stopAccessing() ends.
 */
#include "app/model/LocalPathsAccessBookmarks.h"

#include "app/model/ModelDefaultsKey.h"
#include "framework/foundation/FileBookmarkController.h"
#include "platform/Bookmark.h"
#include "platform/KeyedArchiver.h"

using platform::Bookmark;

LocalPathsAccessBookmarks &LocalPathsAccessBookmarks::shared()
{
    static LocalPathsAccessBookmarks instance;
    return instance;
}

QList<QByteArray> LocalPathsAccessBookmarks::storedBookmarks() const
{
    const QVariant value = ModelDefaults::setting(ModelDefaultsKey::bookmarks).value();
    // A value of another type counts as no bookmarks; toByteArray() alone would also convert a
    // string.
    if (value.typeId() != QMetaType::QByteArray)
        return {};
    return platform::KeyedArchiver::unarchivedDataList(value.toByteArray()).value_or(QList<QByteArray>());
}

QList<QUrl> LocalPathsAccessBookmarks::resolvedBookmarkURLs(bool allowMounting) const
{
    Bookmark::ResolutionOptions options = Bookmark::ResolveWithSecurityScope;
    if (!allowMounting)
        options |= Bookmark::WithoutMounting;
    QList<QUrl> urls;
    for (const QByteArray &data : storedBookmarks()) {
        // A stale location is used as it resolved and is not renewed; one that does not
        // resolve stays stored and is tried again next time.
        if (const auto resolved = Bookmark::resolve(data, options))
            urls.append(QUrl::fromLocalFile(resolved->path));
    }
    return urls;
}

std::optional<QUrl> LocalPathsAccessBookmarks::bookmarkedURL(const QString &path, bool allowMounting) const
{
    // The first match in stored order wins, not the closest: with /a stored before /a/b, the path
    // /a/b/c answers /a.
    for (const QUrl &location : resolvedBookmarkURLs(allowMounting)) {
        if (locationCovers(location.toLocalFile(), path))
            return location;
    }
    return std::nullopt;
}

bool LocalPathsAccessBookmarks::hasBookmark(const QString &path) const
{
    // Evaluation stops at the first hit, so mounting is allowed only after both queries without it
    // found nothing. Each query resolves the whole stored list again.
    return bookmarkedURL(QStringLiteral("/"), false) || bookmarkedURL(path, false) || bookmarkedURL(path, true);
}

Result<QUrl> LocalPathsAccessBookmarks::addBookmark(const QUrl &url)
{
    const QString path = url.toLocalFile();
    // The answer can be a folder above the URL. Mounting is off, so granting an item mounts no
    // volume just to look for an earlier grant.
    if (const auto covering = bookmarkedURL(path, false))
        return *covering;
    const auto data = Bookmark::create(path, Bookmark::SecurityScopeAllowOnlyReadAccess);
    if (!data)
        return failure(data.error());
    addBookmarkData(*data);
    return url;
}

void LocalPathsAccessBookmarks::addBookmarkData(const QByteArray &data)
{
    QList<QByteArray> stored = storedBookmarks();
    // Compares bytes, not places: two different bookmarks of one item are both kept.
    if (stored.contains(data))
        return;
    stored.append(data);
    // Archiving a list of data values cannot fail; should it, the stored list stays as it was.
    const auto archive = platform::KeyedArchiver::archivedDataList(stored);
    if (!archive)
        return;
    const Setting bookmarks = ModelDefaults::setting(ModelDefaultsKey::bookmarks);
    bookmarks.setValue(*archive);
    bookmarks.store().synchronize();
}

std::optional<QString> LocalPathsAccessBookmarks::pathBookmark(const QString &path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const auto data = Bookmark::create(path, Bookmark::Minimal);
    if (!data)
        return std::nullopt;
    // resolvePathBookmark() undoes these two layers in reverse, Base64 and then the archive with a
    // byte array as its root, so both methods must change together.
    const auto archive = platform::KeyedArchiver::archivedData(QVariant(*data));
    if (!archive)
        return std::nullopt;
    return QString::fromLatin1(archive->toBase64());
}

std::optional<QString> LocalPathsAccessBookmarks::resolvePathBookmark(
    const QString &pathBookmark, bool mountingVolumes) const
{
    // Decoding is strict because Qt by default skips characters outside the Base64 alphabet, and
    // damaged text would then decode to other bytes.
    const auto decoded
        = QByteArray::fromBase64Encoding(pathBookmark.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const auto root = platform::KeyedArchiver::unarchivedObject(*decoded);
    if (!root || root->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    Bookmark::ResolutionOptions options = Bookmark::WithoutUI;
    if (!mountingVolumes)
        options |= Bookmark::WithoutMounting;
    const auto resolved = Bookmark::resolve(root->toByteArray(), options);
    if (!resolved)
        return std::nullopt;
    return resolved->path;
}

bool LocalPathsAccessBookmarks::locationCovers(const QString &location, const QString &path)
{
    return FileBookmarkController::locationCovers(location, path);
}

LocalPathsAccess &LocalPathsAccess::shared()
{
    static LocalPathsAccess instance;
    return instance;
}

void LocalPathsAccess::stopAccessing()
{
    if (!m_urls)
        return;
    for (const QUrl &url : std::as_const(*m_urls))
        Bookmark::stopAccessing(url.toLocalFile());
    // The list becomes empty, not absent, so a second call stops no URL twice.
    m_urls = QList<QUrl>();
}

GrantAccessRequest::GrantAccessRequest(QString path, QString reason, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_reason(std::move(reason))
{ }
