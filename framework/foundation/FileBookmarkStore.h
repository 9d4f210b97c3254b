#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform {
class UserDefaults;
}

// The locations the user granted access to, kept across runs as a list of security-scoped
// bookmarks in the user defaults: one data value under the store's key, an archive
// (platform/KeyedArchiver.h) whose root is the list of bookmark data in the order granted.
// Nothing is cached: every read resolves the stored list afresh. Used from one thread at a time.
class FileBookmarkStore
{
public:
    // A store under the key in the given user defaults (the standard ones when null).
    explicit FileBookmarkStore(QString userDefaultsKey, platform::UserDefaults *defaults = nullptr);

    // The shared store, under the key "bookmarks", made on first use.
    static FileBookmarkStore &standard();
    static void setStandard(std::shared_ptr<FileBookmarkStore> store);

    QString userDefaultsKey() const { return m_userDefaultsKey; }

    // The stored locations that still resolve to their item, in stored order: stale and
    // unresolvable bookmarks are left out (and not renewed).
    QList<QUrl> urls() const;
    // Replaces the stored list by bookmarks of the file URLs; a URL that cannot be
    // bookmarked is left out. Written to disk at once.
    void setUrls(const QList<QUrl> &urls);

private:
    QByteArray rawData() const;
    QList<QByteArray> bookmarksData() const;
    void setBookmarksData(const QList<QByteArray> &data);
    platform::UserDefaults &defaults() const;

    QString m_userDefaultsKey;
    platform::UserDefaults *m_defaults;
};
