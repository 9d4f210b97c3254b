/*
 * Formats bullet and numbered list lines, toggles their markers and builds the prefix that
 * continues a list on the next line. Each concrete pattern hands the base class an expression for
 * the whole line, one for the marker alone and a fallback prefix; the base measures the marker to
 * set the hanging indent. Continuing a list uses a separate expression, indentionPattern(), whose
 * groups are numbered differently from those used for highlighting.
 */
#include "framework/text/ListHighlightingPatterns.h"

#include "framework/foundation/StringExtensions.h"

ListMDHighlightingPattern::ListMDHighlightingPattern(QString pattern, QString markerPattern, QString fallbackPrefix,
    TextFormatCustomization content, TextFormatCustomization markup)
    : m_pattern(std::move(pattern))
    , m_markerPattern(std::move(markerPattern))
    , m_fallbackPrefix(std::move(fallbackPrefix))
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markup);
}

TextFormatPointer ListMDHighlightingPattern::markupFormat(const QString &string) const
{
    // Shared by all instances and keyed by the expression's text, so each marker expression is
    // built once, not for every highlighted line.
    static QHash<QString, QRegularExpression> expressions;
    auto found = expressions.find(m_markerPattern);
    if (found == expressions.end())
        found = expressions.insert(
            m_markerPattern, QRegularExpression(m_markerPattern, QRegularExpression::UseUnicodePropertiesOption));
    const QRegularExpressionMatch match = found->match(string);
    const QString prefix = match.hasMatch() ? match.captured(0) : m_fallbackPrefix;
    auto format = std::make_shared<TextFormat>();
    // Wrapped lines are indented by the width of the marker found, such as "  - ", while the first
    // line gets no padding because the marker itself already fills that space.
    format->leftPadding = FontSize::text(prefix);
    format->firstLineLeftPadding = FontSize::points(0);
    format->lineSpacing = FontSize::characters(0.1);
    format->topPadding = FontSize::characters(0.5);
    format->bottomPadding = FontSize::characters(0.5);
    format->color = TextColors::tertiaryLabel();
    format->isMonospaced = true;
    return customizedMarkup(std::move(format));
}

// The highlighting expression must keep the marker in group 1 and the item's text in group 2, as
// the base class reports those numbers for markup and plain text.
ListElementMDHighlightingPattern::ListElementMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : ListMDHighlightingPattern(QStringLiteral(R"re(^(\s*[*-]\ )(.*?)$)re"), QStringLiteral(R"re(^\s*[*-]\ )re"),
        QStringLiteral("* "), std::move(content), std::move(markup))
{ }

TextFormatPointer ListElementMDHighlightingPattern::contentFormat(const QString &) const
{
    return customizedContent(std::make_shared<TextFormat>());
}

NumericListElementMDHighlightingPattern::NumericListElementMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : ListMDHighlightingPattern(QStringLiteral(R"re(^(\s*\d+\.\ )(.*?)$)re"), QStringLiteral(R"re(^\s*\d+\.\ )re"),
        QStringLiteral("1. "), std::move(content), std::move(markup))
{ }

TextFormatPointer NumericListElementMDHighlightingPattern::contentFormat(const QString &) const
{
    auto format = std::make_shared<TextFormat>();
    format->bottomPadding = FontSize::characters(0.8);
    return customizedContent(std::move(format));
}

// Skips spaces and tabs before looking for the marker: "  * milk" gives "milk", and "milk" gives
// "* milk". A line of white space only stops the loop at its end, where nothing is left to match,
// so it gets the marker in front.
QString ListElementMDHighlightingPattern::transform(const QString &line, qsizetype) const
{
    const QString prefix = QStringLiteral("* ");
    qsizetype start = 0;
    while (start < line.size() && (line.at(start) == QLatin1Char(' ') || line.at(start) == QLatin1Char('\t')))
        ++start;
    if (QStringView(line).sliced(start).startsWith(prefix))
        return line.sliced(start + prefix.size());
    return prefix + line;
}

// Group 2 holds the white space and marker without the space after it, so that space is added
// back: "  -" becomes "  - ".
QString ListElementMDHighlightingPattern::indentionAfter(const QRegularExpressionMatch &match) const
{
    return match.captured(2) + QLatin1Char(' ');
}

// The index counts from zero, so an unnumbered "milk" at index 2 becomes "3. milk". Indentation of
// an unnumbered line stays, behind the number.
QString NumericListElementMDHighlightingPattern::transform(const QString &line, qsizetype index) const
{
    static const QRegularExpression numbered(QStringLiteral(R"re(^\s*[\d]+\.\ )re"));
    const QRegularExpressionMatch match = numbered.match(line);
    if (match.hasMatch())
        return line.sliced(match.capturedLength(0));
    return QString::number(index + 1) + QStringLiteral(". ") + line;
}

// Carries from the last digit leftwards: "199" turns both nines into zeros, then 1 into 2, and
// returns "200". Only when every digit was a nine does the loop run out, and "99", by then "00",
// gets a leading 1. The argument must hold digits only, as any other character would simply be
// raised by one.
QString NumericListElementMDHighlightingPattern::successor(const QString &digits)
{
    QString result = digits;
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const QChar digit = result.at(i);
        if (digit != QLatin1Char('9')) {
            result[i] = QChar(digit.unicode() + 1);
            return result;
        }
        result[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + result;
}

// Here group 2 is the white space alone and group 3 the digits, unlike the bullet rule, where
// group 2 includes the marker.
QString NumericListElementMDHighlightingPattern::indentionAfter(const QRegularExpressionMatch &match) const
{
    return match.captured(2) + successor(match.captured(3)) + QStringLiteral(". ");
}
