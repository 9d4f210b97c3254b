#include "framework/text/Highlighting.h"

Highlighting::~Highlighting() = default;

QList<HighlightingPatternRanges> Highlighting::ranges(const QString &text) const
{
    return ranges(text, TextRange {0, text.size()});
}

TextFormatPointer HighlightingPattern::markupFormat(const QString &) const
{
    auto format = std::make_shared<TextFormat>();
    format->color = TextColors::tertiaryLabel();
    return format;
}

const QRegularExpression &HighlightingPattern::expression() const
{
    const QString text = pattern();
    const QRegularExpression::PatternOptions wanted = options() | QRegularExpression::UseUnicodePropertiesOption;
    if (!m_compiled || m_compiledPattern != text || m_expression.patternOptions() != wanted) {
        // Every line terminator ends a line for '.', '^' and '$' (a carriage return too), as in
        // the expression language the patterns are written in.
        m_expression = QRegularExpression(QStringLiteral("(*ANY)") + text, wanted);
        m_compiledPattern = text;
        m_expression.optimize();
        m_compiled = true;
    }
    return m_expression;
}

QList<HighlightingPatternRanges> HighlightingPattern::ranges(const QString &text, TextRange within) const
{
    QList<HighlightingPatternRanges> result;
    if (pattern().isEmpty())
        return result;
    const QRegularExpression &regex = expression();
    if (!regex.isValid())
        return result;
    const int groupCount = regex.captureCount();
    const int whole = matchGroupID();
    const int content = plainTextMatchGroupID();
    const QList<int> markup = markupMatchGroupIDs();
    const auto takesPart = [groupCount](const QRegularExpressionMatch &match, int group) {
        return group >= 0 && group <= groupCount && match.capturedStart(group) >= 0;
    };
    const qsizetype end = within.location + within.length;
    // The search stops a line after `within`: past the last stretch inside it, the search for
    // the next match would otherwise run on through the rest of the text. A stretch of a
    // single-line highlighting ends on its own line; the extra line leaves room for one that
    // takes its line break along.
    qsizetype subjectEnd = text.size();
    if (!isMultiline() && end < text.size()) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), end);
        const qsizetype nextLineEnd = lineEnd < 0 ? -1 : text.indexOf(QLatin1Char('\n'), lineEnd + 1);
        subjectEnd = nextLineEnd < 0 ? text.size() : nextLineEnd + 1;
    }
    QRegularExpressionMatchIterator it
        = regex.globalMatch(QStringView(text).first(subjectEnd), within.location);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedStart(0) >= end && !(within.length == 0 && match.capturedStart(0) == end))
            break;
        if (!takesPart(match, whole) || !takesPart(match, content))
            continue;
        HighlightingPatternRanges ranges {
            TextRange {match.capturedStart(whole), match.capturedLength(whole)},
            TextRange {match.capturedStart(content), match.capturedLength(content)},
            {},
        };
        bool complete = true;
        for (const int group : markup) {
            if (!takesPart(match, group)) {
                complete = false;
                break;
            }
            ranges.markupRanges.append(TextRange {match.capturedStart(group), match.capturedLength(group)});
        }
        if (complete)
            result.append(ranges);
    }
    return result;
}

TextFormatPointer CustomizableHighlightingPattern::markupFormat(const QString &) const
{
    auto format = std::make_shared<TextFormat>();
    format->color = TextColors::tertiaryLabel();
    format->isMonospaced = true;
    return customizedMarkup(std::move(format));
}

TextFormatPointer CustomizableHighlightingPattern::customizedContent(TextFormatPointer format) const
{
    if (customizeContentFormatting)
        customizeContentFormatting(format);
    return format;
}

TextFormatPointer CustomizableHighlightingPattern::customizedMarkup(TextFormatPointer format) const
{
    if (customizeMarkupFormatting)
        customizeMarkupFormatting(format);
    return format;
}

HighlightingRange::HighlightingRange(TextFormatPointer textFormat, std::function<QList<TextRange>()> getRanges)
    : textFormat(std::move(textFormat))
    , getRanges(std::move(getRanges))
{ }

TextFormatPointer HighlightingRange::contentFormat(const QString &) const
{
    return textFormat;
}

QList<HighlightingPatternRanges> HighlightingRange::ranges(const QString &, TextRange) const
{
    QList<HighlightingPatternRanges> result;
    if (!getRanges)
        return result;
    for (const TextRange &range : getRanges())
        result.append(HighlightingPatternRanges {range, range, {}});
    return result;
}
