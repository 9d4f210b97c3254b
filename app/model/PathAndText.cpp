#include "app/model/PathAndText.h"

#include "framework/foundation/StringExtensions.h"

#include <QChar>
#include <QDir>
#include <QFileInfo>

#include <optional>
#include <string_view>

QString expandTilde(const QString &path)
{
    if (path.isEmpty() || path.front() != QLatin1Char('~'))
        return path;
    // The real home folder, whatever the account name: on Linux homes do not live under
    // a fixed folder.
    return QDir::homePath() + path.mid(1);
}

bool pathExists(const QString &path)
{
    const QString expanded = expandTilde(path);
    if (expanded.isEmpty())
        return false;
    return QFileInfo::exists(expanded);
}

bool isURLAllowedCharacter(char32_t c)
{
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
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

std::optional<QString> percentEncodedURLText(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        char32_t scalar = unit.unicode();
        if (unit.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return std::nullopt;
            scalar = QChar::surrogateToUcs4(unit, text.at(i + 1));
        } else if (unit.isLowSurrogate()) {
            return std::nullopt;
        }
        const qsizetype width = scalar > 0xFFFF ? 2 : 1;
        if (isURLAllowedCharacter(scalar)) {
            result.append(QStringView(text).mid(i, width));
        } else {
            const QByteArray bytes = QStringView(text).mid(i, width).toUtf8();
            for (const char byte : bytes) {
                result.append(QLatin1Char('%'));
                result.append(QLatin1Char(hex[(uchar(byte) >> 4) & 0xF]));
                result.append(QLatin1Char(hex[uchar(byte) & 0xF]));
            }
        }
        i += width - 1;
    }
    return result;
}

QString urlStringFromUserText(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QString encoded = percentEncodedURLText(trimmed).value_or(text);
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return encoded;
    return QStringLiteral("http://") + encoded;
}

QString sha1Hex(const QString &text)
{
    return StringExtensions::sha1(text);
}
