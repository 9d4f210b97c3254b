#pragma once

#include <QString>

class QUrl;

// Rich text (for labels and text browsers, which show it in the application font with the
// palette's link colour) of the whole text, with the first occurrence of the highlighted
// part linked to the URL. Everything is escaped: neither the text nor the URL can add markup.
// A part that does not occur, or an empty one, links nothing.
QString createURLString(const QString &text, const QString &highlightedPart, const QUrl &url);
