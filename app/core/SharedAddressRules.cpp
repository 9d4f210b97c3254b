#include "app/core/SharedAddressRules.h"

#include <QStringList>

namespace SharedAddressRules {

namespace {

bool isWebScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

bool isSafeScheme(const QString &scheme)
{
    // Scripts, inline documents and a browser's own views of other addresses: nothing a
    // desktop handler opens without running what the address carries.
    static const QStringList refused {
        QStringLiteral("javascript"),
        QStringLiteral("vbscript"),
        QStringLiteral("livescript"),
        QStringLiteral("data"),
        QStringLiteral("blob"),
        QStringLiteral("view-source"),
    };
    return !scheme.isEmpty() && !refused.contains(scheme.toLower());
}

std::optional<QString> payloadWord(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || !isSafeScheme(scheme) || scheme == QLatin1String("file"))
        return std::nullopt;
    if (isWebScheme(scheme))
        return url.host().isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("website"));
    return QStringLiteral("url");
}

bool acceptsItem(const QUrl &url, const QString &word)
{
    if (!url.isValid() || !isSafeScheme(url.scheme()))
        return false;
    const QString scheme = url.scheme().toLower();
    if (word == QLatin1String("file") || word == QLatin1String("folder") || word == QLatin1String("terminal")
        || word == QLatin1String("application"))
        return scheme == QLatin1String("file");
    if (word == QLatin1String("website"))
        return isWebScheme(scheme);
    // The other words' kinds (a custom address, a mail message's link) tell for themselves.
    return true;
}

} // namespace SharedAddressRules
