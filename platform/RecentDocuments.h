#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// The documents the desktop lists as used lately: the shared freedesktop list
// ($XDG_DATA_HOME/recently-used.xbel) that desktop programs write when they open a file.
class RecentDocuments
{
public:
    RecentDocuments() = delete;

    static QString listPath();
    // The entries that the named application used (every entry for an empty name), the most
    // recent first (by the time the application last used it), at most `limit`. A missing or
    // unreadable list gives none; an entry without a valid address is left out.
    static QList<QUrl> urls(const QString &applicationName, qsizetype limit = 10);
};

} // namespace platform
