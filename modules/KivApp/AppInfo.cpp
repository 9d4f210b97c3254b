/*
 * Reads the application's texts from the main bundle at each call, with "n/a" for an empty one,
 * and builds and opens the addresses of the maker's pages. Page handling starts from rawValue: the
 * reverse lookup compares against its results, and launchURL parses its text before the campaign
 * items are added. Nothing is cached here, so the calls need no order.
 */
#include "modules/KivApp/AppInfo.h"

#include "modules/KivApp/Logging.h"
#include "modules/KivUtilities/URLExtensions.h"
#include "platform/Bundle.h"
#include "platform/UrlOpener.h"

#include <QGuiApplication>

#ifndef KIVAPP_MAKER_WEBSITE
#error "KIVAPP_MAKER_WEBSITE (the maker's web site) is set by the build"
#endif

namespace KivApp {

namespace {

QString orMissing(const QString &value)
{
    return value.isEmpty() ? QStringLiteral("n/a") : value;
}

} // namespace

QString AppInfo::name()
{
    return orMissing(platform::Bundle::main().displayName);
}

QString AppInfo::version()
{
    return orMissing(platform::Bundle::main().shortVersion);
}

QString AppInfo::build()
{
    return orMissing(platform::Bundle::main().buildVersion);
}

QString AppInfo::copyright()
{
    return orMissing(platform::Bundle::main().copyright);
}

QIcon AppInfo::icon()
{
    QIcon icon = QGuiApplication::windowIcon();
    // The bundle identifier doubles as the theme icon's name, so the theme is asked only when
    // there is one.
    if (icon.isNull() && !platform::Bundle::main().identifier.isEmpty())
        icon = QIcon::fromTheme(platform::Bundle::main().identifier);
    return icon;
}

QString rawValue(KivoraURLs page)
{
    // The setting must be a string literal without a trailing "/", since each path below begins
    // with its own.
    const QString site = QStringLiteral(KIVAPP_MAKER_WEBSITE);
    switch (page) {
    case KivoraURLs::moreApps:
        return site + QStringLiteral("/apps");
    case KivoraURLs::newsletter:
        return site + QStringLiteral("/newsletter");
    case KivoraURLs::sendFeedback:
        return site + QStringLiteral("/contact");
    }
    return {};
}

std::optional<KivoraURLs> kivoraURLsFromRawValue(const QString &address)
{
    // A page added to the enumeration must be listed here too, or its address is not recognised.
    for (const KivoraURLs page : {KivoraURLs::moreApps, KivoraURLs::newsletter, KivoraURLs::sendFeedback}) {
        if (rawValue(page) == address)
            return page;
    }
    return std::nullopt;
}

QUrl launchURL(KivoraURLs page)
{
    // The maker's pages name the application as "my-app", spaces and all made "-".
    return KivUtilities::addingUTM(QUrl(rawValue(page), QUrl::StrictMode));
}

void launch(KivoraURLs page)
{
    if (const auto opened = platform::UrlOpener::open(launchURL(page)); !opened)
        qCInfo(lcKivApp).noquote() << "Could not open the maker's page:" << opened.error().localizedDescription();
}

} // namespace KivApp
