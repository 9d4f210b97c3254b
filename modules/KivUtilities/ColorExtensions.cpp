/*
 * Parses a "#RRGGBB" text into an opaque colour: the text is split into user-perceived characters,
 * and each pair of them is read as one component.
 */
#include "modules/KivUtilities/ColorExtensions.h"

#include <QTextBoundaryFinder>

namespace KivUtilities {

namespace {

std::optional<int> readPair(QStringView pair)
{
    bool negative = false;
    if (pair.startsWith(u'+') || pair.startsWith(u'-')) {
        negative = pair.front() == u'-';
        pair = pair.mid(1);
    }
    // A lone sign leaves nothing to read and is refused.
    if (pair.isEmpty())
        return std::nullopt;
    int value = 0;
    for (const QChar c : pair) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // "3C" gives 3, then 3 * 16 + 12 = 60. A pair holds at most two digits, so the value stays
        // within 255.
        value = value * 16 + digit;
    }
    // A minus sign is accepted only before zero, since a component can't be negative.
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QColor> colorFromHex(const QString &text)
{
    // Splitting by grapheme keeps a digit and a combining mark together as one character; readPair
    // then refuses the pair because of the mark. The views point into the text, which outlives
    // them.
    QList<QStringView> characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        characters.append(QStringView(text).mid(start, finder.position() - start));
        start = finder.position();
    }
    if (characters.size() != 7 || characters[0] != u"#")
        return std::nullopt;
    int components[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString pair = characters[1 + 2 * i].toString() + characters[2 + 2 * i].toString();
        const std::optional<int> value = readPair(pair);
        if (!value)
            return std::nullopt;
        components[i] = *value;
    }
    return QColor::fromRgbF(components[0] / 255.0f, components[1] / 255.0f, components[2] / 255.0f, 1.0f);
}

} // namespace KivUtilities
