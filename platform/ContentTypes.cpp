/*
 * Maps files and URLs to type names through Qt's MIME database; local URLs take the file route,
 * while others get a name built from their scheme without a lookup.
 */
#include "platform/ContentTypes.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace platform::ContentTypes {

QString forFile(const QString &path)
{
    static const QMimeDatabase database;
    const QFileInfo info(path);
    if (info.exists())
        return database.mimeTypeForFile(info).name();
    // Nothing can be read here, so only the name counts.
    return database.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

QString forUrl(const QUrl &url)
{
    if (url.isLocalFile())
        return forFile(url.toLocalFile());
    return forScheme(url.scheme());
}

QString forScheme(const QString &scheme)
{
    return QStringLiteral("x-scheme-handler/") + scheme.toLower();
}

bool inherits(const QString &type, const QString &ancestor)
{
    static const QMimeDatabase database;
    // Compared first, so names the database lacks, such as scheme handlers, still match
    // themselves.
    if (type == ancestor)
        return true;
    const QMimeType mime = database.mimeTypeForName(type);
    return mime.isValid() && mime.inherits(ancestor);
}

} // namespace platform::ContentTypes
