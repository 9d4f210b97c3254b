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

std::optional<HighlightingPatternRanges> HighlightingPattern::stretchOf(const QRegularExpressionMatch &match) const
{
    const int groupCount = expression().captureCount();
    const auto takesPart = [groupCount, &match](int group) {
        return group >= 0 && group <= groupCount && match.capturedStart(group) >= 0;
    };
    const int whole = matchGroupID();
    const int content = plainTextMatchGroupID();
    if (!takesPart(whole) || !takesPart(content))
        return std::nullopt;
    HighlightingPatternRanges ranges {
        TextRange {match.capturedStart(whole), match.capturedLength(whole)},
        TextRange {match.capturedStart(content), match.capturedLength(content)},
        {},
    };
    for (const int group : markupMatchGroupIDs()) {
        if (!takesPart(group))
            return std::nullopt;
        ranges.markupRanges.append(TextRange {match.capturedStart(group), match.capturedLength(group)});
    }
    return ranges;
}

QList<HighlightingPatternRanges> HighlightingPattern::ranges(const QString &text, TextRange within) const
{
    QList<HighlightingPatternRanges> result;
    if (pattern().isEmpty())
        return result;
    const QRegularExpression &regex = expression();
    if (!regex.isValid())
        return result;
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
        if (std::optional<HighlightingPatternRanges> ranges = stretchOf(match))
            result.append(std::move(*ranges));
    }
    return result;
}

qsizetype HighlightingPattern::settleRanges(
    const QString &text, qsizetype from, qsizetype end, QList<HighlightingPatternRanges> &settled) const
{
    if (pattern().isEmpty() || !expression().isValid() || end <= from)
        return from;
    // A match is settled only once it ends before the text's last character: at the line feed
    // there an end-of-line assertion answers for the text alone what it would not answer with
    // more text after it. The search takes up again at the start of the first match that is not
    // settled, or where it first ran into the end: every start before that failed without
    // looking so far. A search taken up right after an empty match would find it again, so that
    // match is left to it.
    QRegularExpressionMatchIterator it = expression().globalMatch(
        QStringView(text).first(end), from, QRegularExpression::PartialPreferFirstMatch);
    qsizetype resume = from;
    bool lastEmptySettled = false;
    bool lastEmpty = false;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.hasPartialMatch() || match.capturedEnd(0) >= end - 1) {
            const qsizetype start = match.capturedStart(0);
            if (lastEmpty && start == resume && lastEmptySettled)
                settled.removeLast();
            return start;
        }
        std::optional<HighlightingPatternRanges> ranges = stretchOf(match);
        lastEmpty = match.capturedLength(0) == 0;
        lastEmptySettled = lastEmpty && ranges;
        if (ranges)
            settled.append(std::move(*ranges));
        resume = match.capturedEnd(0);
    }
    // No start up to the last character ran into the end; the one at it is asked again.
    return qMax(resume, end - 1);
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
