/*
 * Builds web addresses from fixed texts, adding query items on request, and opens them. launch
 * passes the result of buildURL to the platform's opener, and buildURL falls back to pureURL when
 * strict parsing or the extended query fails.
 */
#include "framework/foundation/URLStore.h"

#include "platform/Bundle.h"
#include "platform/UrlOpener.h"

#include <QByteArray>

QUrl URLStore::pureURL(const QString &rawValue)
{
    // QUrl's default tolerant parsing, which accepts some texts that strict mode rejects.
    return QUrl(rawValue);
}

QUrl URLStore::buildURL(const QString &rawValue, bool addUTM, const QueryParams &additionalQueryParams)
{
    QUrl url(rawValue, QUrl::StrictMode);
    if (!url.isValid())
        return pureURL(rawValue);

    QList<std::pair<QString, QString>> items;
    if (addUTM) {
        const QString name = platform::Bundle::main().displayName;
        items.append({QStringLiteral("utm_source"), (name.isEmpty() ? QStringLiteral("app") : name).toLower()});
        items.append({QStringLiteral("utm_medium"), QStringLiteral("app")});
    }
    // QMap iterates in key order, so the same parameters give the same address.
    for (auto it = additionalQueryParams.cbegin(); it != additionalQueryParams.cend(); ++it)
        items.append({it.key(), it.value()});
    if (items.isEmpty())
        return url;

    // The address's own query stays exactly as written; the new items follow it.
    QString query = url.query(QUrl::FullyEncoded);
    for (const auto &[name, value] : std::as_const(items)) {
        // A separator goes in only where one is needed: "a=1" gains "&", while an empty query or
        // one ending in "&" does not.
        if (!query.isEmpty() && !query.endsWith(QLatin1Char('&')))
            query += QLatin1Char('&');
        query += QString::fromLatin1(QUrl::toPercentEncoding(name)) + QLatin1Char('=')
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    url.setQuery(query, QUrl::StrictMode);
    return url.isValid() ? url : pureURL(rawValue);
}

void URLStore::launch(const QString &rawValue, bool addUTM, const QueryParams &additionalQueryParams)
{
    // Nothing to report to anyone: the opener logs a failure.
    platform::UrlOpener::open(buildURL(rawValue, addUTM, additionalQueryParams));
}
