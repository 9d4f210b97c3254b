#pragma once

#include "framework/foundation/Pattern.h"

#include <QString>

#include <optional>

// One reading of a colon command: ":sort name" gives the keyword "sort", the parameter with
// its space " name" and the parameter "name".
struct SearchCommandPatternMatch
{
    explicit SearchCommandPatternMatch(const PatternMatchGroups &groups);

    // The whole matched text.
    QString match;
    // The typed keyword.
    QString command;
    // One space and everything after it; none when no space follows the keyword.
    std::optional<QString> parameterWithSpace;
    // Everything after that space (possibly empty); none when no space follows the keyword.
    std::optional<QString> parameter;
};

// Leading white space, a colon, the keyword (word characters and hyphens), then optionally
// exactly one space and the rest of the line. Nothing anchors the end: a character that is
// neither a word character, a hyphen nor a space ends the keyword, and the rest is ignored.
struct SearchCommandPattern
{
    using MatchType = SearchCommandPatternMatch;
    static QString pattern() { return QStringLiteral("^\\s*:([\\w-]+)( (.*)?)?"); }
};
