#include "app/scripting/ObjectPathLabel.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

bool isPlain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

namespace ObjectPathLabel {

QString escape(const QString &identifier)
{
    if (identifier.isEmpty())
        return QStringLiteral("_");
    static const char digits[] = "0123456789abcdef";
    const QByteArray bytes = identifier.toUtf8();
    QByteArray label(bytes.size() * 3, Qt::Uninitialized);
    char *out = label.data();
    for (const char c : bytes) {
        if (isPlain(c)) {
            *out++ = c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        *out++ = '_';
        *out++ = digits[byte >> 4];
        *out++ = digits[byte & 0xf];
    }
    return QString::fromLatin1(label.constData(), out - label.constData());
}

std::optional<QString> unescape(const QString &label)
{
    if (label == QLatin1String("_"))
        return QString();
    if (label.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(label.size());
    for (qsizetype i = 0; i < label.size(); ++i) {
        const QChar c = label.at(i);
        if (c == QLatin1Char('_')) {
            if (i + 2 >= label.size())
                return std::nullopt;
            const int high = hexValue(label.at(i + 1));
            const int low = hexValue(label.at(i + 2));
            if (high < 0 || low < 0)
                return std::nullopt;
            const auto byte = static_cast<char>((high << 4) | low);
            // A plain byte is never escaped: such a label is not escape()'s.
            if (isPlain(byte))
                return std::nullopt;
            bytes.append(byte);
            i += 2;
            continue;
        }
        if (c.unicode() > 0x7f || !isPlain(char(c.unicode())))
            return std::nullopt;
        bytes.append(char(c.unicode()));
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace ObjectPathLabel
