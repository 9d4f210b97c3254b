#pragma once

#include "platform/Error.h"

#include <QString>

class QUrl;

namespace platform {

// Opens URLs the way the desktop does: with the user's default handler for the URL's
// scheme (the default browser for web pages, the x-scheme-handler/<scheme> default for
// other schemes, the default application of the file's type for file URLs), through GIO.
// The URL travels to the handler as one argument; no shell is involved. It is the short form
// of the launch layer (platform/DesktopApplication.h), which AppRunner uses with the same
// answers when it also needs the started process.
class UrlOpener
{
public:
    UrlOpener() = delete;

    // Asks the default handler to open the URL. Answers once the handler has been started
    // (not when it has finished). Fails for an empty, relative or invalid URL and when no
    // handler is registered for the scheme (the error says why, in GIO's words where GIO
    // failed). Safe from any thread.
    static Result<void> open(const QUrl &url);
};

} // namespace platform
