/*
 * Implements the text operations, most of which first cut their text into user-perceived
 * characters with the local class Characters and then work on character indices. The line,
 * indentation and prefix functions share helpers that take such an already cut text, so that one
 * call need not cut it twice. Positions given in UTF-16 units are converted to character indices
 * first. Searching folds both texts before comparing, the regular expression functions build their
 * expression in one place, and the four-character codes go through a byte table in both
 * directions. Nothing is kept between calls except a constant list of characters to escape.
 */
#include "framework/foundation/StringExtensions.h"

#include <QCryptographicHash>
#include <QRegularExpressionMatchIterator>
#include <QTextBoundaryFinder>

#include <array>
#include <cmath>

namespace StringExtensions {

namespace {

// The user-perceived characters of a text: their UTF-16 start offsets, followed by the
// text's length, so that character i is [bounds[i], bounds[i + 1]).
class Characters
{
public:
    // For "e", a combining acute accent and "x" the bounds become 0, 2, 3: two characters in three
    // UTF-16 units.
    explicit Characters(const QString &text)
        : m_text(text)
    {
        // The leading 0 is there even for an empty text, so that count() is 0 rather than -1.
        m_bounds.append(0);
        if (text.isEmpty())
            return;
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        finder.setPosition(0);
        // The finder answers -1 when there is no further boundary, which ends the loop.
        for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
            m_bounds.append(next);
        // The last bound must be the text's length, or the final character would be missing from
        // count() and at().
        if (m_bounds.last() != text.size())
            m_bounds.append(text.size());
    }

    qsizetype count() const { return m_bounds.size() - 1; }
    QStringView at(qsizetype i) const { return QStringView(m_text).mid(m_bounds[i], m_bounds[i + 1] - m_bounds[i]); }
    bool isLineFeed(qsizetype i) const { return at(i) == u"\n"; }
    // Characters [from, to) as a string.
    QString slice(qsizetype from, qsizetype to) const
    {
        return m_text.mid(m_bounds[from], m_bounds[to] - m_bounds[from]);
    }
    // Here and in the two functions below n may run from 0 to count(), since there is one more
    // bound than characters; nothing checks it, so callers must keep to that range.
    QString prefix(qsizetype n) const { return m_text.left(m_bounds[n]); }
    QString dropFirst(qsizetype n) const { return m_text.mid(m_bounds[n]); }
    QString dropLast(qsizetype n) const { return m_text.left(m_bounds[count() - n]); }
    // Binary search, possible because the bounds ascend. With bounds 0, 2, 3, offset 2 is
    // character 1, offset 3 is the end position 2, and offset 1 lies inside a character and gives
    // nothing.
    std::optional<qsizetype> indexOfOffset(qsizetype offset) const
    {
        const auto it = std::lower_bound(m_bounds.begin(), m_bounds.end(), offset);
        if (it == m_bounds.end() || *it != offset)
            return std::nullopt;
        return qsizetype(it - m_bounds.begin());
    }

private:
    // A reference, not a copy: the text must outlive this object and stay unchanged while it is
    // used.
    const QString &m_text;
    QList<qsizetype> m_bounds;
};

bool sameCharacter(QStringView a, QStringView b)
{
    if (a == b)
        return true;
    // Normalizing is left for units that differ: a precomposed é and an e followed by a combining
    // accent become the same text here.
    return a.toString().normalized(QString::NormalizationForm_C)
        == b.toString().normalized(QString::NormalizationForm_C);
}

bool isIndentationCharacter(QStringView character)
{
    return character == u"\t" || character == u" ";
}

bool isWhitespace(uint codePoint)
{
    // A line feed is a control character, not a space separator, so it does not count as
    // whitespace here.
    return codePoint == U'\t' || QChar::category(codePoint) == QChar::Separator_Space;
}

QRegularExpression makeExpression(const QString &pattern, QRegularExpression::PatternOptions options = {})
{
    return QRegularExpression(pattern, options | QRegularExpression::UseUnicodePropertiesOption);
}

// Decomposed, without non-spacing marks, case-folded: what a search that ignores case and
// diacritics compares.
QString foldedForSearch(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    std::u32string kept;
    kept.reserve(size_t(decomposed.size()));
    // Goes by code points, not UTF-16 units, so that a mark stored as a surrogate pair gets its
    // own category. "É" decomposes to E and an accent, loses the accent and ends as "e".
    for (const uint codePoint : QStringView(decomposed).toUcs4()) {
        if (QChar::category(codePoint) != QChar::Mark_NonSpacing)
            kept.push_back(codePoint);
    }
    return QString::fromUcs4(kept.data(), qsizetype(kept.size())).toCaseFolded();
}

// Mac OS Roman, bytes 0x80 to 0xFF.
// clang-format off
constexpr std::array<char16_t, 128> MacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA,
    0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
// clang-format on

QChar macRomanCharacter(quint8 byte)
{
    // Bytes below 0x80 are their own code; the table starts at 0x80, hence the subtraction.
    return byte < 0x80 ? QChar(char16_t(byte)) : QChar(MacRomanHigh[byte - 0x80]);
}

// The inverse of macRomanCharacter, by linear search. The table holds no surrogates, so neither
// half of a pair is ever found.
std::optional<quint8> macRomanByte(QChar character)
{
    if (character.unicode() < 0x80)
        return quint8(character.unicode());
    for (size_t i = 0; i < MacRomanHigh.size(); ++i) {
        if (MacRomanHigh[i] == character.unicode())
            return quint8(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

// --- characters and lines ---

qsizetype characterCount(const QString &text)
{
    return Characters(text).count();
}

QStringList lines(const QString &text)
{
    // Empty parts are kept so that joining with line feeds restores the text: "a" and a line feed
    // give "a" and an empty line.
    return text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
}

std::optional<QString> characterAt(const QString &text, qsizetype position)
{
    const Characters characters(text);
    if (position < 0 || position >= characters.count())
        return std::nullopt;
    return characters.at(position).toString();
}

namespace {

// Walks back until the character before the current one is a line feed. In "ab", line feed, "cd",
// position 4 gives 3, and position 2, the line feed itself, gives 0.
std::optional<qsizetype> firstIndexInLine(const Characters &characters, qsizetype position)
{
    if (position < 0 || position >= characters.count())
        return std::nullopt;
    qsizetype current = position;
    while (current > 0) {
        if (characters.isLineFeed(current - 1))
            return current;
        --current;
    }
    return 0;
}

// Walks forward until the next character is a line feed. In "ab", line feed, "cd", position 0
// gives 1. Started on the line feed at 2 it runs on through the following line to 4, so callers
// that want the line ended there must handle that case themselves.
std::optional<qsizetype> lastIndexInLine(const Characters &characters, qsizetype position)
{
    const qsizetype count = characters.count();
    if (position < 0 || position >= count)
        return std::nullopt;
    qsizetype current = position;
    while (current + 1 < count) {
        if (characters.isLineFeed(current + 1))
            return current;
        ++current;
    }
    return count - 1;
}

std::optional<QString> lineBefore(const Characters &characters, qsizetype position)
{
    // The position may equal the count, meaning the end of the text, but 0 has nothing before it.
    if (position <= 0 || position > characters.count())
        return std::nullopt;
    // Right after a line feed the current line is still empty. Without this case the search below
    // would start on the line feed and return the previous line.
    if (characters.isLineFeed(position - 1))
        return QString();
    // The result can be dereferenced because position - 1 was checked to lie within the text.
    const qsizetype start = *firstIndexInLine(characters, position - 1);
    return characters.slice(start, position);
}

QString indentionOf(const Characters &characters)
{
    qsizetype n = 0;
    while (n < characters.count() && isIndentationCharacter(characters.at(n)))
        ++n;
    return characters.prefix(n);
}

// The number of leading characters that the prefix covers, when the text begins with it.
std::optional<qsizetype> prefixLength(const Characters &text, const Characters &prefix)
{
    if (prefix.count() > text.count())
        return std::nullopt;
    for (qsizetype i = 0; i < prefix.count(); ++i) {
        if (!sameCharacter(text.at(i), prefix.at(i)))
            return std::nullopt;
    }
    return prefix.count();
}

} // namespace

std::optional<qsizetype> firstIndexInLineAtIndex(const QString &text, qsizetype position)
{
    return firstIndexInLine(Characters(text), position);
}

std::optional<qsizetype> lastIndexInLineAtIndex(const QString &text, qsizetype position)
{
    return lastIndexInLine(Characters(text), position);
}

std::optional<QString> lineBeforeIndex(const QString &text, qsizetype position)
{
    return lineBefore(Characters(text), position);
}

std::optional<QString> lineFromIndex(const QString &text, qsizetype position)
{
    const Characters characters(text);
    if (position < 0 || position >= characters.count())
        return std::nullopt;
    // lastIndexInLine would pass over this line feed and return the end of the next line.
    if (characters.isLineFeed(position))
        return QString();
    // The index found is that of the last character itself, while slice() excludes its end, hence
    // the + 1.
    return characters.slice(position, *lastIndexInLine(characters, position) + 1);
}

std::optional<QString> lineBeforeLocation(const QString &text, qsizetype location)
{
    const Characters characters(text);
    const auto position = characters.indexOfOffset(location);
    if (!position)
        return std::nullopt;
    return lineBefore(characters, *position);
}

// --- indentation ---

QString indention(const QString &text)
{
    return indentionOf(Characters(text));
}

// Starts with the first non-empty line's indentation and shortens it as needed. With four spaces
// before the first line and two before the second, the result is two spaces; a tab against spaces
// leaves nothing.
QString commonIndention(const QString &text)
{
    std::optional<QString> common;
    for (const QString &line : lines(text)) {
        // Only lines with no characters at all are skipped; one made of spaces takes part and can
        // shorten the result.
        if (line.isEmpty())
            continue;
        if (!common) {
            common = indention(line);
            continue;
        }
        if (hasPrefix(line, *common))
            continue;
        // Neither argument is empty here, because an empty indentation passes the prefix test
        // above. That matters, as commonPrefix returns the other text when one is empty.
        common = indention(commonPrefix(*common, line));
        if (common->isEmpty())
            return QString();
    }
    return common.value_or(QString());
}

QString withoutIndentions(const QString &text)
{
    const QString common = commonIndention(text);
    QStringList result = lines(text);
    if (common.isEmpty())
        return result.join(QLatin1Char('\n'));
    const Characters commonCharacters(common);
    for (QString &line : result) {
        const Characters lineCharacters(line);
        // Lines without the common indentation, such as empty ones, stay as they are.
        if (auto n = prefixLength(lineCharacters, commonCharacters))
            line = lineCharacters.dropFirst(*n);
    }
    return result.join(QLatin1Char('\n'));
}

// --- prefixes, suffixes, lengths ---

bool canonicallyEqual(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool hasPrefix(const QString &text, const QString &prefix)
{
    return prefixLength(Characters(text), Characters(prefix)).has_value();
}

bool hasSuffix(const QString &text, const QString &suffix)
{
    const Characters textCharacters(text);
    const Characters suffixCharacters(suffix);
    // Aligns the two ends by character count. A lone line feed is therefore no suffix of a text
    // ending in carriage return and line feed, which form one character.
    const qsizetype offset = textCharacters.count() - suffixCharacters.count();
    if (offset < 0)
        return false;
    for (qsizetype i = 0; i < suffixCharacters.count(); ++i) {
        if (!sameCharacter(textCharacters.at(offset + i), suffixCharacters.at(i)))
            return false;
    }
    return true;
}

QString withPrefix(const QString &text, const QString &prefix)
{
    return prefix + text;
}

QString withoutPrefix(const QString &text, const QString &prefix)
{
    if (prefix.isEmpty())
        return text;
    const Characters textCharacters(text);
    if (auto n = prefixLength(textCharacters, Characters(prefix)))
        return textCharacters.dropFirst(*n);
    return text;
}

QString withoutSuffix(const QString &text, const QString &suffix)
{
    if (suffix.isEmpty() || !hasSuffix(text, suffix))
        return text;
    // Drops as many characters as the suffix has, not as many UTF-16 units, since the two may be
    // composed differently.
    return Characters(text).dropLast(Characters(suffix).count());
}

QString commonPrefix(const QString &text, const QString &other)
{
    if (text.isEmpty())
        return other;
    if (other.isEmpty())
        return text;
    const Characters a(text);
    const Characters b(other);
    qsizetype n = 0;
    while (n < a.count() && n < b.count() && sameCharacter(a.at(n), b.at(n)))
        ++n;
    // Cut from the first argument, so its spelling is kept where the two differ only in
    // composition.
    return a.prefix(n);
}

QString substring(const QString &text, qsizetype maximum)
{
    const Characters characters(text);
    // Clamping keeps the index within the bounds: a negative maximum gives an empty text, one that
    // is too large the whole text.
    return characters.prefix(std::clamp<qsizetype>(maximum, 0, characters.count()));
}

QString trimmedWhitespaces(const QString &text)
{
    // Works on code points because the category test needs whole ones; start and end below are
    // therefore not QString indices.
    const QList<uint> codePoints = QStringView(text).toUcs4();
    qsizetype start = 0;
    qsizetype end = codePoints.size();
    while (start < end && isWhitespace(codePoints[start]))
        ++start;
    while (end > start && isWhitespace(codePoints[end - 1]))
        --end;
    if (start == 0 && end == codePoints.size())
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()) + start, end - start);
}

// Trimming comes before the cut at the line feed and applies to the whole text. Spaces right
// before the first line feed thus remain, and a text that begins with a line feed has an empty
// title.
QString titleFromLongString(const QString &text, std::optional<qsizetype> limit)
{
    const QString trimmed = trimmedWhitespaces(text);
    const qsizetype lineFeed = trimmed.indexOf(QLatin1Char('\n'));
    const QString firstLine = lineFeed < 0 ? trimmed : trimmed.left(lineFeed);
    if (!limit)
        return firstLine;
    return substring(firstLine, *limit);
}

QString upperCaseFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    const Characters characters(text);
    // The upper case may be longer than the original: "ßa" becomes "SSa".
    return characters.at(0).toString().toUpper() + characters.dropFirst(1);
}

QString lowerCaseFirst(const QString &text)
{
    if (text.isEmpty())
        return text;
    const Characters characters(text);
    return characters.at(0).toString().toLower() + characters.dropFirst(1);
}

// --- regular expressions ---

QString replace(const QString &text, const QString &pattern, const QString &replacementTemplate)
{
    const QRegularExpression expression = makeExpression(pattern);
    if (!expression.isValid())
        return text;
    QString result = text;
    result.replace(expression, replacementTemplate);
    return result;
}

bool matchesRegex(const QString &text, const QString &pattern)
{
    if (pattern.isEmpty())
        return true;
    const QRegularExpression expression = makeExpression(pattern);
    return expression.isValid() && expression.match(text).hasMatch();
}

bool matchesText(const QString &text, const QString &search)
{
    if (search.isEmpty())
        return true;
    // Both sides are folded alike, so "cafe" is found in "CAFÉ" and the other way round.
    return foldedForSearch(text).contains(foldedForSearch(search));
}

std::optional<QString> firstMatchRegEx(const QString &text, const QString &pattern, bool forwardsSearch)
{
    if (pattern.isEmpty())
        return std::nullopt;
    const QRegularExpression expression = makeExpression(pattern);
    if (!expression.isValid())
        return std::nullopt;
    if (forwardsSearch) {
        const QRegularExpressionMatch match = expression.match(text);
        return match.hasMatch() ? std::optional<QString>(match.captured(0)) : std::nullopt;
    }
    // Backwards: the last of the matches a forward search finds one after the other.
    std::optional<QString> last;
    // Matches do not overlap: for "aa" in "aaa" the one at 0 is found, and the later one at 1 is
    // not considered.
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext())
        last = it.next().captured(0);
    return last;
}

QList<QList<RegexGroupMatch>> allFullMatchesWithRanges(
    const QString &text, const QString &pattern, QRegularExpression::PatternOptions options)
{
    QList<QList<RegexGroupMatch>> result;
    if (pattern.isEmpty())
        return result;
    const QRegularExpression expression = makeExpression(pattern, options);
    if (!expression.isValid())
        return result;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        QList<RegexGroupMatch> groups;
        // captureCount() leaves out group 0, the whole match, hence the <=.
        for (int group = 0; group <= expression.captureCount(); ++group) {
            const qsizetype start = match.capturedStart(group);
            // A start of -1 marks a group that took no part, unlike one that matched an empty
            // text. For "(a)|(b)" on "b", group 1 gets (0, 0) without text and group 2 gets (0, 1)
            // with "b".
            if (start < 0)
                groups.append(RegexGroupMatch {TextRange {0, 0}, std::nullopt});
            else
                groups.append(RegexGroupMatch {TextRange {start, match.capturedLength(group)}, match.captured(group)});
        }
        result.append(groups);
    }
    return result;
}

QString escapedForRegEx(const QString &text)
{
    // The backslash must stay first, because escape() works through the list in order. Placed
    // last, it would also double the backslashes just added, turning "a+" into "a\\+" instead of
    // "a\+".
    static const QStringList special = {
        QStringLiteral("\\"),
        QStringLiteral("+"),
        QStringLiteral("("),
        QStringLiteral(")"),
        QStringLiteral("{"),
        QStringLiteral("}"),
        QStringLiteral("["),
        QStringLiteral("]"),
        QStringLiteral("^"),
        QStringLiteral("$"),
        QStringLiteral("."),
        QStringLiteral("*"),
        QStringLiteral("|"),
        QStringLiteral("?"),
        QStringLiteral("!"),
    };
    return escape(text, special);
}

QString escape(const QString &text, const QStringList &characters)
{
    QString result = text;
    for (const QString &character : characters) {
        // An empty string would match between all characters and scatter backslashes through the
        // text.
        if (!character.isEmpty())
            result.replace(character, QLatin1Char('\\') + character);
    }
    return result;
}

// --- digest and four-character codes ---

QString sha1(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex());
}

std::optional<QString> fromFourCharacterCodeNumber(const QVariant &number)
{
    if (!number.isValid())
        return std::nullopt;
    quint32 code = 0;
    // Goes by the stored type instead of trying a conversion, so that a text of digits or a
    // boolean gives nothing.
    switch (number.typeId()) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char: {
        const qint64 value = number.toLongLong();
        // Checked in 64 bits before narrowing, which would otherwise silently drop the upper bits.
        if (value < 0 || value > qint64(0xFFFFFFFFu))
            return std::nullopt;
        code = quint32(value);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        // Read as unsigned, since the largest 64-bit values do not fit the signed type used above.
        const quint64 value = number.toULongLong();
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
        code = quint32(value);
        break;
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double value = number.toDouble();
        // Must come before the cast, because converting a double outside the target's range is
        // undefined. The upper limit is exactly representable as a double.
        if (!std::isfinite(value) || std::trunc(value) != value || value < 0 || value > 4294967295.0)
            return std::nullopt;
        code = quint32(value);
        break;
    }
    default:
        return std::nullopt;
    }
    QString result;
    // Takes the highest byte first: 0x54455854 gives "TEXT". A zero byte becomes a null character,
    // so the result has four characters for any code.
    for (int shift = 24; shift >= 0; shift -= 8)
        result.append(macRomanCharacter(quint8((code >> shift) & 0xFF)));
    return result;
}

quint32 osTypeNumber(const QString &text)
{
    // Counts UTF-16 units, so an accented letter fits as one precomposed unit but not as letter
    // and combining mark.
    if (text.size() != 4)
        return 0;
    quint32 code = 0;
    for (QChar character : text) {
        const auto byte = macRomanByte(character);
        if (!byte)
            return 0;
        // Shifts the earlier bytes up, so the first character ends in the highest byte: "TEXT"
        // gives 0x54455854, the reverse of fromFourCharacterCodeNumber.
        code = (code << 8) | *byte;
    }
    return code;
}

} // namespace StringExtensions
