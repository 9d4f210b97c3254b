#include "platform/UrlOpener.h"

#include "platform/DesktopApplication.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUrl>

namespace platform {

// The same way as every other launch of the program: the desktop entry that the desktop
// names as the default for the URL (its scheme's x-scheme-handler/... default, or the
// default of a file's content type), launched through GIO with the URL as one argument.
UrlOpener::Outcome UrlOpener::open(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid() || url.isRelative()) {
        return {false,
            QCoreApplication::translate("UrlOpener", "The address \u201C%1\u201D cannot be opened.")
                .arg(url.toDisplayString())};
    }
    const auto handler = DesktopApplication::defaultForUrl(url);
    if (!handler) {
        Outcome outcome {false,
            QCoreApplication::translate("UrlOpener", "No application is registered to open \u201C%1\u201D addresses.")
                .arg(url.scheme())};
        qCWarning(lcDesktop).noquote() << "Could not open a" << url.scheme() << "URL: no default application";
        return outcome;
    }
    const auto launched = handler->launch({url});
    if (launched)
        return {true, {}};
    // The scheme says what kind of address failed without logging the address itself,
    // which may carry private data.
    qCWarning(lcDesktop).noquote() << "Could not open a" << url.scheme() << "URL:" << launched.error().message;
    return {false, launched.error().message};
}

} // namespace platform
