#pragma once

#include "framework/foundation/StringExtensions.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <concepts>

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

namespace Pattern {

inline constexpr QRegularExpression::PatternOptions defaultOptions {QRegularExpression::CaseInsensitiveOption};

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

} // namespace Pattern
