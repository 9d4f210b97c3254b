#include "app/models/search/SearchCommandPattern.h"

SearchCommandPatternMatch::SearchCommandPatternMatch(const PatternMatchGroups &groups)
{
    // Every match of the expression has its four groups; a short list (never made by the
    // expression) reads as absent groups rather than out of range.
    const auto group = [&groups](qsizetype index) -> std::optional<QString> {
        return index < groups.size() ? groups.at(index).text : std::nullopt;
    };
    match = group(0).value_or(QString());
    command = group(1).value_or(QString());
    parameterWithSpace = group(2);
    parameter = group(3);
}
