/*
 * Turns file URLs into security-scoped bookmarks and back, keeping the list itself only in the
 * user defaults. A write goes from setUrls() through setBookmarksData(), which archives the list
 * before storing it; a read goes from urls() through bookmarksData() and rawData(), where an
 * absent, mistyped or undecodable value ends as an empty list. Because setUrls() replaces
 * everything, writing back what urls() returned also removes the entries it had skipped.
 */
#include "framework/foundation/FileBookmarkStore.h"

#include "framework/foundation/Logging.h"
#include "platform/Bookmark.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"

#include <QLoggingCategory>

namespace {

std::shared_ptr<FileBookmarkStore> &sharedStore()
{
    static std::shared_ptr<FileBookmarkStore> store;
    return store;
}

} // namespace

FileBookmarkStore::FileBookmarkStore(QString userDefaultsKey, platform::UserDefaults *defaults)
    : m_userDefaultsKey(std::move(userDefaultsKey))
    , m_defaults(defaults)
{ }

FileBookmarkStore &FileBookmarkStore::standard()
{
    std::shared_ptr<FileBookmarkStore> &store = sharedStore();
    if (!store)
        store = std::make_shared<FileBookmarkStore>(QStringLiteral("bookmarks"));
    return *store;
}

void FileBookmarkStore::setStandard(std::shared_ptr<FileBookmarkStore> store)
{
    // Gives up the share in the previous store, so a reference from standard() stays valid only
    // while another owner keeps that store. After a null, the next standard() makes a new default
    // one.
    sharedStore() = std::move(store);
}

platform::UserDefaults &FileBookmarkStore::defaults() const
{
    return m_defaults ? *m_defaults : platform::UserDefaults::standard();
}

QByteArray FileBookmarkStore::rawData() const
{
    const QVariant value = defaults().value(m_userDefaultsKey);
    // QVariant would convert a string to bytes too; the type check makes such a value count as no
    // data.
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QList<QByteArray> FileBookmarkStore::bookmarksData() const
{
    return platform::KeyedArchiver::unarchivedDataList(rawData()).value_or(QList<QByteArray>());
}

void FileBookmarkStore::setBookmarksData(const QList<QByteArray> &data)
{
    const std::optional<QByteArray> archive = platform::KeyedArchiver::archivedDataList(data);
    if (!archive) {
        qCWarning(lcFoundation) << "Could not archive the bookmarks; the stored list is unchanged";
        return;
    }
    defaults().setValue(m_userDefaultsKey, *archive);
    defaults().synchronize();
}

QList<QUrl> FileBookmarkStore::urls() const
{
    QList<QUrl> result;
    for (const QByteArray &data : bookmarksData()) {
        const auto resolved = platform::Bookmark::resolve(
            data, platform::Bookmark::ResolveWithSecurityScope | platform::Bookmark::WithoutMounting);
        if (resolved && !resolved->isStale)
            result.append(QUrl::fromLocalFile(resolved->path));
    }
    return result;
}

void FileBookmarkStore::setUrls(const QList<QUrl> &urls)
{
    QList<QByteArray> data;
    for (const QUrl &url : urls) {
        const auto bookmark = platform::Bookmark::create(url.toLocalFile(), platform::Bookmark::WithSecurityScope);
        if (bookmark)
            data.append(*bookmark);
    }
    setBookmarksData(data);
}
