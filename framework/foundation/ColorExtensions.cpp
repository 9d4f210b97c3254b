/*
 * Turns hexadecimal colour text into QColor and back. The parsers first normalise the text, then
 * choose by its total length, "#" included, and hand the digits to one shared reader that works
 * pair by pair. Missing text, a missing "#" or a wrong length gives no colour, while an unreadable
 * digit merely changes its channel.
 */
#include "framework/foundation/ColorExtensions.h"

#include <QStringView>

#include <algorithm>

namespace {

// Reads a pair the way a hexadecimal scanner does: blanks skipped, then as many digits as
// there are; no digit at all reads as 0.
int readPair(QStringView pair)
{
    qsizetype i = 0;
    while (i < pair.size() && pair.at(i).isSpace())
        ++i;
    int value = 0;
    bool any = false;
    for (; i < pair.size(); ++i) {
        // Lower case is not matched here: prepared() has already raised the text.
        const char16_t c = pair.at(i).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // Stops at the first non-digit and keeps what came before it: "1G" reads as 1, "G1" as 0,
        // " F" as 15.
        if (digit < 0)
            break;
        value = value * 16 + digit;
        any = true;
    }
    return any ? value : 0;
}

std::optional<QString> prepared(const QString &text)
{
    const QString result = text.trimmed().toUpper();
    if (!result.startsWith(u'#'))
        return std::nullopt;
    return result;
}

QColor fromPairs(const QString &text, qsizetype pairs, std::optional<double> alpha)
{
    // Index 3 starts at character 7, so "#336699CC" gives an alpha of 204 / 255 = 0.8.
    auto channel = [&](qsizetype index) { return readPair(QStringView(text).mid(1 + 2 * index, 2)) / 255.0; };
    QColor color;
    color.setRgbF(float(channel(0)), float(channel(1)), float(channel(2)),
        float(alpha ? *alpha : (pairs == 4 ? channel(3) : 1.0)));
    return color;
}

} // namespace

std::optional<QColor> colorWithRgb(const QString &text)
{
    return colorWithRgb(text, 1.0);
}

std::optional<QColor> colorWithRgb(const QString &text, double alpha)
{
    const std::optional<QString> hex = prepared(text);
    if (!hex || hex->size() != 7)
        return std::nullopt;
    return fromPairs(*hex, 3, std::clamp(alpha, 0.0, 1.0));
}

std::optional<QColor> colorWithRgba(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    std::optional<QString> hex = prepared(*text);
    if (!hex)
        return std::nullopt;
    switch (hex->size()) {
    case 4: {
        // Rewrites the short form as the long one: "#3AF" becomes "#33AAFF".
        QString doubled(u'#');
        for (qsizetype i = 1; i < 4; ++i)
            doubled += QString(2, hex->at(i));
        return fromPairs(doubled, 3, std::nullopt);
    }
    case 7:
        return fromPairs(*hex, 3, std::nullopt);
    case 9:
        return fromPairs(*hex, 4, std::nullopt);
    default:
        return std::nullopt;
    }
}

QString hexString(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // QColor can hold components outside 0 to 1, hence the clamp. A component of 0.5 gives 127.5,
    // which rounds to 128 and is written "80".
    auto component = [](float value) { return std::clamp(qRound(value * 255.0f), 0, 255); };
    return QStringLiteral("#%1%2%3")
        .arg(component(rgb.redF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.greenF()), 2, 16, QLatin1Char('0'))
        .arg(component(rgb.blueF()), 2, 16, QLatin1Char('0'))
        .toUpper();
}
