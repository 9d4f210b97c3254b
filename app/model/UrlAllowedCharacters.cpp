/*
 * Percent-encodes text one Unicode character at a time. The encoder joins surrogate pairs into one
 * scalar, asks contains() whether it stays, and otherwise writes its UTF-8 bytes as escapes. The
 * class holds no data, so a single constant object serves every caller.
 */
#include "app/model/UrlAllowedCharacters.h"

#include <QChar>

#include <string_view>

bool UrlAllowedCharacters::contains(char32_t c) const
{
    // ASCII is settled by ranges and a list, because the allowed punctuation is a choice that
    // Unicode categories cannot express.
    if (c < 0x80) {
        const char ascii = char(c);
        if ((ascii >= 'a' && ascii <= 'z') || (ascii >= 'A' && ascii <= 'Z') || (ascii >= '0' && ascii <= '9'))
            return true;
        return std::string_view("!*'();:@&=+$,/?%#[]-._~").find(ascii) != std::string_view::npos;
    }
    // Letters and digits of every script (with their combining marks) stay as typed, as
    // the platform's alphanumeric set does; URL parsing turns them into IDNA or escapes.
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    // Takes in superscripts and fractions such as "²" and "½", which therefore stay as typed.
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

std::optional<QString> UrlAllowedCharacters::addingPercentEncoding(const QString &text) const
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t scalar = unit.unicode();
        if (unit.isHighSurrogate()) {
            // The bounds test comes first, so a high surrogate at the end of the text is refused
            // without reading past it.
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return std::nullopt;
            scalar = QChar::surrogateToUcs4(unit, text.at(i + 1));
        } else if (unit.isLowSurrogate()) {
            // A low surrogate reached here has no partner, since the loop steps over the second
            // half of a valid pair.
            return std::nullopt;
        }
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        if (contains(scalar)) {
            result.append(QStringView(text).mid(i, width));
        } else {
            // The whole character is converted at once, as half a pair has no UTF-8 form. A space
            // gives "%20"; "€" has the bytes E2 82 AC and gives "%E2%82%AC".
            const QByteArray bytes = QStringView(text).mid(i, width).toUtf8();
            for (const char byte : bytes) {
                result.append(QLatin1Char('%'));
                result.append(QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]));
                result.append(QLatin1Char(hex[uchar(byte) & 0xF]));
            }
        }
        // The loop adds one itself, so this adds 1 more for a pair and 0 for a single unit.
        i += width - 1;
    }
    return result;
}

const UrlAllowedCharacters &urlAllowedCharacters()
{
    // Initialisation of a local static is thread-safe, so first use may come from any thread.
    static const UrlAllowedCharacters set;
    return set;
}
