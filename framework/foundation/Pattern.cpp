/*
 * Turns a regular expression match into the group values that match types are built from, and
 * supplies the expression and error texts used when replacing. Ranges are taken from the engine
 * first, then the texts are cut out of the searched string.
 */
#include "framework/foundation/Pattern.h"

#include <QCoreApplication>

QString errorDomain(PatternError)
{
    return QStringLiteral("Pattern");
}

QString localizedDescription(PatternError error)
{
    switch (error) {
    case PatternError::InvalidExpression:
        return QCoreApplication::translate("Pattern", "The regular expression is not valid.");
    }
    return {};
}

namespace Pattern {

QList<StringExtensions::TextRange> matchGroupRanges(const QRegularExpressionMatch &match)
{
    QList<StringExtensions::TextRange> ranges;
    // captureCount() leaves out group 0, hence the <=. Counting by the expression keeps an entry
    // for trailing groups that took no part: "(a)(b)?" on "a" gives (0, 1), (0, 1) and (-1, 0).
    for (int group = 0; group <= match.regularExpression().captureCount(); ++group) {
        const qsizetype start = match.capturedStart(group);
        if (start < 0)
            ranges.append(StringExtensions::TextRange {notFound, 0});
        else
            ranges.append(StringExtensions::TextRange {start, match.capturedLength(group)});
    }
    return ranges;
}

PatternMatchGroups matchGroups(const QRegularExpressionMatch &match, const QString &searchedText)
{
    PatternMatchGroups groups;
    for (const StringExtensions::TextRange &range : matchGroupRanges(match)) {
        if (range.location == notFound)
            groups.append(StringExtensions::RegexGroupMatch {StringExtensions::TextRange {0, 0}, std::nullopt});
        else
            groups.append(StringExtensions::RegexGroupMatch {range, searchedText.mid(range.location, range.length)});
    }
    return groups;
}

namespace detail {

QRegularExpression replacingExpression(const QString &pattern)
{
    return QRegularExpression(
        pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace detail

} // namespace Pattern
