#pragma once

#include <QString>

class QUrl;

namespace platform {

// Content types as the desktop names them: MIME types from the shared MIME database, with
// the freedesktop forms "x-scheme-handler/<scheme>" for URL schemes and "inode/directory"
// for folders. They are the names that GIO's application registry and mimeapps.list use.
namespace ContentTypes {

// The content type of a local file, folder or absent path (then from its name alone).
QString forFile(const QString &path);

// "x-scheme-handler/<scheme>" for a URL that is not a local file; forFile() otherwise.
QString forUrl(const QUrl &url);

// "x-scheme-handler/<scheme>", the scheme lower-cased.
QString forScheme(const QString &scheme);

// True when the type is the other one or inherits from it (text/x-csrc is text/plain).
bool inherits(const QString &type, const QString &ancestor);

} // namespace ContentTypes
} // namespace platform
