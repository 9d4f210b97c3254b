/*
 * Finds the part in the raw text, then escapes the three pieces separately, so escaping cannot
 * shift the match position.
 */
#include "framework/foundation/AttributedStringExtensions.h"

#include <QUrl>

QString createURLString(const QString &text, const QString &highlightedPart, const QUrl &url)
{
    // indexOf() finds an empty string at 0, hence the separate check.
    const qsizetype start = highlightedPart.isEmpty() ? -1 : text.indexOf(highlightedPart);
    if (start < 0)
        return text.toHtmlEscaped();
    const QString href = QString::fromUtf8(url.toEncoded()).toHtmlEscaped();
    return text.left(start).toHtmlEscaped() + QStringLiteral("<a href=\"") + href + QStringLiteral("\">")
        + highlightedPart.toHtmlEscaped() + QStringLiteral("</a>")
        + text.mid(start + highlightedPart.size()).toHtmlEscaped();
}
