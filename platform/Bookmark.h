#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>

#include <expected>

namespace platform {

// Stands in for the original platform's file bookmarks. There is no sandbox here: a
// bookmark is a record of our own (format version, options, absolute path, device, inode,
// birth time, size and modification time) that finds its item again. Resolving answers the
// recorded path while anything is there, marked stale when it is another item (an atomic
// save's new file). Only when nothing is at the path is the folder searched for the item
// renamed inside it, also marked stale; an item is recognised by its device and inode and,
// since a freed inode is given to new files, by its birth time where the file system keeps
// one, else by unchanged size and modification time. Anything else fails. Data of format 1
// (no stamp) is still read; its items are recognised by device and inode alone.
// Security-scoped access needs no grant, so starting and stopping it only keep count.
class Bookmark
{
public:
    // Raw values as the original platform has them, so stored choices keep their meaning.
    enum CreationOption : quint32 {
        Minimal = 512,
        WithSecurityScope = 2048,
        SecurityScopeAllowOnlyReadAccess = 4096,
    };
    Q_DECLARE_FLAGS(CreationOptions, CreationOption)

    enum ResolutionOption : quint32 {
        WithoutUI = 256,
        WithoutMounting = 512,
        ResolveWithSecurityScope = 1024,
    };
    Q_DECLARE_FLAGS(ResolutionOptions, ResolutionOption)

    enum class Error {
        FileNotFound = 1, // nothing at the path (creating), the item is gone (resolving)
        InvalidPath, // not an absolute path
        InvalidData, // not bookmark data of ours, or of a later format
    };

    struct Resolved
    {
        QString path;
        bool isStale = false;
    };

    // Bookmark data of the item at the absolute path; the item must exist.
    static std::expected<QByteArray, Error> create(const QString &path, CreationOptions options = {});
    static std::expected<Resolved, Error> resolve(const QByteArray &data, ResolutionOptions options = {});

    // The creation options recorded in bookmark data (none for foreign data).
    static CreationOptions creationOptions(const QByteArray &data);

    // Security-scoped access: counted per path, like the original platform, which pairs every
    // start with a stop. Starting always succeeds here.
    static bool startAccessing(const QString &path);
    static void stopAccessing(const QString &path);
    static int accessCount(const QString &path);

    static constexpr quint16 formatVersion = 2;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Bookmark::CreationOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(Bookmark::ResolutionOptions)

QString errorDomain(Bookmark::Error);
QString localizedDescription(Bookmark::Error error);

} // namespace platform
