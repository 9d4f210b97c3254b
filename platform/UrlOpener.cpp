#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QUrl>

#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcLaunch, "quillary.launch")
}

UrlOpener::Outcome UrlOpener::open(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid() || url.isRelative()) {
        return {false,
            QCoreApplication::translate("UrlOpener", "The address \u201C%1\u201D cannot be opened.")
                .arg(url.toDisplayString())};
    }
    const QByteArray uri = url.toEncoded();
    GError *error = nullptr;
    if (g_app_info_launch_default_for_uri(uri.constData(), nullptr, &error))
        return {true, {}};
    Outcome outcome {false, error ? QString::fromUtf8(error->message) : QString()};
    if (error)
        g_error_free(error);
    // The scheme says what kind of address failed without logging the address itself,
    // which may carry private data.
    qCWarning(lcLaunch).noquote() << "Could not open a" << url.scheme() << "URL:" << outcome.errorMessage;
    return outcome;
}

} // namespace platform
