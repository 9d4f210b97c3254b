#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// What the program accepts of an address that another program hands it to become a resource
// (the "add-resource/" and "add-resources/" commands), in one place: the share target checks
// what it is given with the same rules before it sends anything, so that what it sends is
// never refused by the program. Qt Core only: the share target links it without the program.
namespace SharedAddressRules {

// The longest quillary:// URL text the program handles: room for a list of a hundred shared
// resources.
constexpr qsizetype maxRequestLength = 512 * 1024;

// Whether the desktop opens addresses of the scheme as a resource should be opened: a script
// or a document inside the address (javascript:, data:...) would run in whatever program
// takes it, so such an address is refused.
bool isSafeScheme(const QString &scheme);

// The add-resources payload word of the kind the program makes of the address: "website" for
// http and https with a host, "url" for every other scheme the program accepts; none for a
// file address (file or folder: the caller knows which) and for a refused one.
std::optional<QString> payloadWord(const QUrl &url);

// Whether the list's item (its address and payload word) is one the program can make a
// resource of by its word: the word's kind takes addresses of that scheme.
bool acceptsItem(const QUrl &url, const QString &payloadWord);

} // namespace SharedAddressRules
