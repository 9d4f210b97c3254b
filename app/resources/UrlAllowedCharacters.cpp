#include "app/resources/UrlAllowedCharacters.h"

#include <QChar>
#include <QList>
#include <QStringView>

bool UrlAllowedCharacters::contains(char32_t character) const
{
    if (character < 0x80) {
        // The ASCII characters that URL hosts, paths, queries, fragments, user names and
        // passwords allow, together with the explicitly listed ones.
        static constexpr QStringView punctuation = u"!#$%&'()*+,-./:;=?@[]_~";
        const auto ascii = char16_t(character);
        return (ascii >= u'a' && ascii <= u'z') || (ascii >= u'A' && ascii <= u'Z') || (ascii >= u'0' && ascii <= u'9')
            || punctuation.contains(QChar(ascii));
    }
    switch (QChar::category(character)) {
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
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

QString UrlAllowedCharacters::addingPercentEncoding(const QString &text) const
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size());
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const auto character = char32_t(codePoint);
        if (contains(character)) {
            result += QString::fromUcs4(&character, 1);
            continue;
        }
        for (const char byte : QString::fromUcs4(&character, 1).toUtf8()) {
            const auto value = static_cast<unsigned char>(byte);
            result += QLatin1Char('%');
            result += QLatin1Char(hex[value >> 4]);
            result += QLatin1Char(hex[value & 0xF]);
        }
    }
    return result;
}

const UrlAllowedCharacters &urlAllowedCharacters()
{
    static const UrlAllowedCharacters set;
    return set;
}
