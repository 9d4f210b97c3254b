/*
 * Splits a URL's query into names and values and decodes the values strictly. The query is taken
 * fully encoded, so an escaped "&" or "=" inside a value is still an escape when the pieces are
 * cut and cannot split them.
 */
#include "framework/foundation/URLQueryParams.h"

#include <QStringDecoder>
#include <QUrl>

#include <optional>

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Strict decoding: a percent sign must start two hexadecimal digits and the bytes must be UTF-8.
std::optional<QString> removingPercentEncoding(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            bytes += text.mid(i, 1).toUtf8();
            continue;
        }
        // Both digits must lie inside the text: "%4" fails here, "%41" passes.
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += char(high * 16 + low);
        // Skips the two digits; the loop's own increment steps past the percent sign.
        i += 2;
    }
    // Decoding waits for all the bytes, as one character may span several escapes: "%C3%A9" is a
    // single letter.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so it must come before hasError is
    // asked.
    QString result = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

} // namespace

QHash<QString, QString> queryParams(const QUrl &url)
{
    QHash<QString, QString> result;
    if (!url.hasQuery())
        return result;
    const QString query = url.query(QUrl::FullyEncoded);
    for (QStringView piece : QStringView(query).split(u'&', Qt::SkipEmptyParts)) {
        // Dropping empty parts makes "a=" the name "a" with an empty value.
        const QList<QStringView> parts = piece.split(u'=', Qt::SkipEmptyParts);
        if (parts.size() == 1) {
            result.insert(parts[0].toString(), QString());
        } else if (parts.size() == 2) {
            if (auto value = removingPercentEncoding(parts[1]))
                result.insert(parts[0].toString(), *value);
            else
                result.remove(parts[0].toString());
        }
    }
    return result;
}
