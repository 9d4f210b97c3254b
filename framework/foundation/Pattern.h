#pragma once

#include "framework/foundation/StringExtensions.h"
#include "platform/Error.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <concepts>
#include <type_traits>

// A regular expression described as a small type: the expression's text, its options, and
// the value one match becomes (built from the match's capture groups). The text view's
// patterns and the search field's command pattern are such types.
//
// A pattern type T offers:
//   static QString pattern();                                   the expression
//   static QRegularExpression::PatternOptions options();        optional; case-insensitive when absent
//   using MatchType = ...;  constructible from PatternMatchGroups
//
// Positions are UTF-16 code units of the searched text.

// One entry per capture group, group 0 (the whole match) first; a group that took no part in
// the match has the range (0, 0) and no text, a group that matched nothing has the empty text.
using PatternMatchGroups = QList<StringExtensions::RegexGroupMatch>;

// Why replacing through a pattern failed.
enum class PatternError {
    InvalidExpression,
};
QString errorDomain(PatternError);
QString localizedDescription(PatternError);

namespace Pattern {

inline constexpr QRegularExpression::PatternOptions defaultOptions {QRegularExpression::CaseInsensitiveOption};
// The location of a group that took no part in a match, as the engine reports it.
inline constexpr qsizetype notFound = -1;

template<typename T>
concept Type = std::convertible_to<decltype(T::pattern()), QString> && std::constructible_from<typename T::MatchType,
    const PatternMatchGroups &>;

template<Type T>
QRegularExpression::PatternOptions options()
{
    if constexpr (requires { T::options(); })
        return T::options();
    else
        return defaultOptions;
}

// The range of every group of the match as the engine reports it: group 0 first, a group
// that took no part keeping the location notFound.
QList<StringExtensions::TextRange> matchGroupRanges(const QRegularExpressionMatch &match);

// The match's groups read from the searched text (see PatternMatchGroups).
PatternMatchGroups matchGroups(const QRegularExpressionMatch &match, const QString &searchedText);

// One match value per match of T's expression in the whole text, in text order. An empty or
// invalid expression gives none.
template<Type T>
QList<typename T::MatchType> extract(const QString &text)
{
    QList<typename T::MatchType> matches;
    for (const PatternMatchGroups &groups :
        StringExtensions::allFullMatchesWithRanges(text, T::pattern(), options<T>()))
        matches.append(typename T::MatchType(groups));
    return matches;
}

namespace detail {
// The expression replace() compiles: case-insensitive alone, whatever T's options say, so
// that ^ and $ keep meaning the whole text's ends.
QRegularExpression replacingExpression(const QString &pattern);
} // namespace detail

// The text with every match of T's expression replaced by what the function makes of the
// match value. The function answers a QString, or a Result<QString> whose failure stops the
// replacing and is answered as it is. The groups are always read from the given text, and
// later matches land where they belong however long the earlier replacements are. An empty
// text or expression answers the text unchanged; an expression that does not compile fails.
template<Type T, typename Function>
requires std::invocable<Function, const typename T::MatchType &> Result<QString> replace(
    const QString &text, Function &&function)
{
    if (text.isEmpty() || T::pattern().isEmpty())
        return text;
    const QRegularExpression expression = detail::replacingExpression(T::pattern());
    if (!expression.isValid())
        return failure(PatternError::InvalidExpression);
    QString result = text;
    qsizetype offset = 0;
    QRegularExpressionMatchIterator it = expression.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const typename T::MatchType value(matchGroups(match, text));
        QString replacement;
        using Answer = std::invoke_result_t<Function, const typename T::MatchType &>;
        if constexpr (std::is_same_v<std::remove_cvref_t<Answer>, Result<QString>>) {
            Result<QString> answer = function(value);
            if (!answer)
                return failure(answer.error());
            replacement = std::move(*answer);
        } else {
            replacement = function(value);
        }
        result.replace(match.capturedStart() + offset, match.capturedLength(), replacement);
        offset += replacement.size() - match.capturedLength();
    }
    return result;
}

} // namespace Pattern
