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
Result<void> UrlOpener::open(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid() || url.isRelative()) {
        return failure(LaunchError::own(LaunchError::NotFound,
            QCoreApplication::translate("UrlOpener", "The address \u201C%1\u201D cannot be opened.")
                .arg(url.toDisplayString())));
    }
    const auto handler = DesktopApplication::defaultForUrl(url);
    if (!handler) {
        qCWarning(lcDesktop).noquote() << "Could not open a" << url.scheme() << "URL: no default application";
        return failure(LaunchError::own(LaunchError::NoHandler,
            QCoreApplication::translate("UrlOpener", "No application is registered to open \u201C%1\u201D addresses.")
                .arg(url.scheme())));
    }
    const auto launched = handler->launch({url});
    if (launched)
        return {};
    // The scheme says what kind of address failed without logging the address itself,
    // which may carry private data.
    qCWarning(lcDesktop).noquote() << "Could not open a" << url.scheme() << "URL:" << launched.error().localizedDescription();
    return failure(launched.error());
}

} // namespace platform
