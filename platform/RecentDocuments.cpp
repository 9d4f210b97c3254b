/*
 * Reads the desktop's XBEL list in one streaming pass, filling a pending entry for each bookmark
 * element and keeping it at the closing tag if the wanted application turned up inside. The kept
 * entries are then sorted by time and cut to the limit. Nothing is cached, so each call opens and
 * parses the file anew.
 */
#include "platform/RecentDocuments.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <algorithm>

namespace platform {

QString RecentDocuments::listPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("recently-used.xbel"));
}

QList<QUrl> RecentDocuments::urls(const QString &applicationName, qsizetype limit)
{
    QFile file(listPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    struct Entry
    {
        QUrl url;
        QDateTime used;
    };
    QList<Entry> entries;
    QXmlStreamReader xml(&file);
    std::optional<Entry> current;
    bool usedByApplication = false;
    // A parse error ends the loop too; bookmarks closed before it are still returned.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("bookmark")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            current = Entry {QUrl(attributes.value(QLatin1String("href")).toString(), QUrl::StrictMode),
                QDateTime::fromString(attributes.value(QLatin1String("modified")).toString(), Qt::ISODateWithMs)};
            // An empty name accepts the bookmark before any application element is read.
            usedByApplication = applicationName.isEmpty();
        } else if (current && xml.isStartElement() && xml.name() == QLatin1String("application")
            && xml.attributes().value(QLatin1String("name")) == applicationName) {
            usedByApplication = true;
            const QDateTime used = QDateTime::fromString(
                xml.attributes().value(QLatin1String("modified")).toString(), Qt::ISODateWithMs);
            // Without a readable time here, the bookmark's own modified time stays the sort key.
            if (used.isValid())
                current->used = used;
        } else if (current && xml.isEndElement() && xml.name() == QLatin1String("bookmark")) {
            if (usedByApplication && current->url.isValid() && !current->url.isRelative())
                entries.append(*current);
            current.reset();
        }
    }
    // The newest first; entries used at the same time keep the list's order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.used > b.used; });
    QList<QUrl> urls;
    for (const Entry &entry : std::as_const(entries)) {
        // A negative limit returns them all, 0 returns none.
        if (limit >= 0 && urls.size() >= limit)
            break;
        urls.append(entry.url);
    }
    return urls;
}

} // namespace platform
