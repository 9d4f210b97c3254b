#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The two ways the program keeps its reach to the user's files and folders.
//
// Granted locations: items the user granted access to (in the grant-access window), kept as a
// list of read-only security-scoped bookmarks in the setting "bookmarks" (ModelDefaultsKey.h):
// one data value, a keyed archive (platform/KeyedArchiver.h) whose root is the list of bookmark
// data in the order granted. A granted folder covers the paths inside it, "/" every path. The list only
// grows: nothing removes, drops or renews an entry. Nothing is cached: every query reads the
// setting and resolves every entry afresh.
//
// Path bookmarks: the text that the file, folder, application and terminal-directory kinds
// keep next to a path, from which they find the item again after it moved: Base64 (without
// line breaks) of a keyed archive whose root is minimal bookmark data of the item.
//
// There is no sandbox here (platform/Bookmark.h): starting access only keeps count.
class LocalPathsAccessBookmarks
{
public:
    static LocalPathsAccessBookmarks &shared();

    // The stored bookmarks in stored order; empty when the setting is missing, not data, not
    // an archive, or an archive of anything but a list of data.
    QList<QByteArray> storedBookmarks() const;
    // The stored bookmarks that resolve, in stored order; a stale one is used as it resolved.
    QList<QUrl> resolvedBookmarkURLs(bool allowMounting) const;
    // The first resolved granted location that covers the path; none when none does.
    std::optional<QUrl> bookmarkedURL(const QString &path, bool allowMounting) const;
    // Whether a granted location covers the path: the root granted, or a location covering
    // the path without mounting, or with mounting allowed.
    bool hasBookmark(const QString &path) const;
    // Grants the URL: answers the location that covers it already, else stores a read-only
    // security-scoped bookmark of it and answers the URL. Fails when the bookmark cannot be
    // made (nothing stored then).
    Result<QUrl> addBookmark(const QUrl &url);
    // Appends the bookmark data unless the same bytes are stored already; written at once.
    void addBookmarkData(const QByteArray &data);

    // The path-bookmark text of the item at the path; none for the empty text or when no
    // bookmark can be made (nothing exists there, the path is not absolute).
    std::optional<QString> pathBookmark(const QString &path) const;
    // The path a path-bookmark text resolves to; none when the text does not decode,
    // unarchive or resolve. Staleness is not looked at and the text is not renewed.
    std::optional<QString> resolvePathBookmark(const QString &pathBookmark, bool mountingVolumes) const;

    // Whether the location covers the path: the same path, or a folder above it (at a
    // path-component boundary, with case counting, as on the file system).
    static bool locationCovers(const QString &location, const QString &path);
};

// The URLs whose security-scoped access is to be stopped when the program ends.
class LocalPathsAccess
{
public:
    static LocalPathsAccess &shared();

    const std::optional<QList<QUrl>> &urls() const { return m_urls; }
    void setUrls(std::optional<QList<QUrl>> urls) { m_urls = std::move(urls); }

    // At termination: stops access to each URL in order and empties the list; an absent list
    // stays absent.
    void stopAccessing();

private:
    std::optional<QList<QUrl>> m_urls;
};

// What the program asks of the grant-access window: a path to reach and why.
class GrantAccessRequest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString reason READ reason CONSTANT)

public:
    GrantAccessRequest(QString path, QString reason, QObject *parent = nullptr);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// The grant-access window's answer: an item the user chose (not necessarily the one asked
// for), or the whole disk.
struct GrantAccessResponse
{
    enum class Kind { access, fullDiskAccess };

    Kind kind = Kind::access;
    QString path;

    static GrantAccessResponse access(QString path) { return {Kind::access, std::move(path)}; }
    static GrantAccessResponse fullDiskAccess() { return {Kind::fullDiskAccess, {}}; }

    bool operator==(const GrantAccessResponse &other) const
    {
        return kind == other.kind && (kind == Kind::fullDiskAccess || path == other.path);
    }
};
