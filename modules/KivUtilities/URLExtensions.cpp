/*
 * Extends the encoded query text of an address instead of rebuilding it from parsed items. Both
 * public functions that add items go through appendingItems, which returns the address unchanged
 * if it or the result is invalid.
 */
#include "modules/KivUtilities/URLExtensions.h"

#include "platform/Bundle.h"

namespace KivUtilities {

namespace {

QUrl appendingItems(const QUrl &url, const QueryItems &items)
{
    if (!url.isValid())
        return url;
    QString query = url.query(QUrl::FullyEncoded);
    for (const auto &[name, value] : items) {
        // The separator is left out at the start and after a trailing one: "a=1" and "a=1&" both
        // become "a=1&b=2".
        if (!query.isEmpty() && !query.endsWith(u'&'))
            query += u'&';
        query += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'='
            + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    QUrl result = url;
    // An empty query is kept as one: the address then ends in "?".
    result.setQuery(query.isNull() ? QStringLiteral("") : query, QUrl::StrictMode);
    return result.isValid() ? result : url;
}

} // namespace

QString campaignSourceName()
{
    const QString name = platform::Bundle::main().displayName;
    // A display name of "My App" gives "my-app".
    return (name.isEmpty() ? QStringLiteral("app") : name).toLower().replace(u' ', u'-');
}

QUrl addingUTM(const QUrl &url)
{
    return appendingItems(
        url, {{QStringLiteral("utm_source"), campaignSourceName()}, {QStringLiteral("utm_medium"), QStringLiteral("app")}});
}

QUrl addingQueryParams(const QUrl &url, const QueryItems &params)
{
    if (params.isEmpty())
        return url;
    return appendingItems(url, params);
}

} // namespace KivUtilities
