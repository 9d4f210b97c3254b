/*
 * Turns the text of the search field into command rows in two stages: the keyword is matched
 * fuzzily against the commands, then any parameter text against what each matching command offers.
 * The commands are fetched from the source at every call, so nothing is kept between calls. Rows
 * stay grouped by command in the order of the keyword matches; the parameter ranks them only
 * within a group.
 */
#include "app/models/search/SearchCommandParser.h"

#include "app/models/search/SearchCommandPattern.h"

#include <vector>

SearchCommandParser::SearchCommandParser(std::weak_ptr<SearchCommandSource> source, FuzzyMatcher matcher)
    : m_source(std::move(source))
    , m_matcher(std::move(matcher))
{ }

// Tab is tested by itself because Unicode classes it as a control character, not a space. Line
// breaks are therefore not trimmed, while a no-break space is.
QString SearchCommandParser::trimmedSpacesAndTabs(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Gives positions in texts, in the matcher's order, not the texts themselves. Each text becomes
// one item, so a match's index can be used directly in any list parallel to texts.
QList<qsizetype> SearchCommandParser::search(const QString &pattern, const QStringList &texts) const
{
    std::vector<QList<FuzzyProperty>> items;
    items.reserve(std::size_t(texts.size()));
    for (const QString &text : texts)
        items.push_back({FuzzyProperty {m_matcher.prepare(text), 1.0}});
    QList<qsizetype> indices;
    for (const FuzzyMatch &match : m_matcher.search(pattern, items))
        indices.append(match.index);
    return indices;
}

QList<SearchCommandVariation> SearchCommandParser::parse(const QString &text) const
{
    const std::shared_ptr<SearchCommandSource> source = m_source.lock();
    if (!source)
        return {};
    const QList<SearchCommandPointer> commands = source->commands();

    // The two lists are parallel: a keyword's index picks its row below. This holds only as long
    // as variations() gives exactly one row per command.
    QList<SearchCommandVariation> bareRows;
    QStringList keywords;
    for (const SearchCommandPointer &command : commands) {
        bareRows.append(command->variations());
        keywords.append(command->command());
    }
    // A lone colon lists every command in the source's order, without matching.
    if (trimmedSpacesAndTabs(text) == QLatin1String(":"))
        return bareRows;

    const QList<SearchCommandPatternMatch> matches = Pattern::extract<SearchCommandPattern>(text);
    if (matches.isEmpty())
        return {};
    const SearchCommandPatternMatch &match = matches.first();

    QList<SearchCommandVariation> keywordMatches;
    for (qsizetype index : search(match.command, keywords))
        keywordMatches.append(bareRows.at(index));
    // No space after the keyword yet: the keyword is still being typed, so the bare rows are the
    // answer.
    if (!match.parameterWithSpace || match.parameterWithSpace->isEmpty())
        return keywordMatches;

    // Once a space follows the keyword, only parameter rows are offered.
    QList<SearchCommandVariation> result;
    for (const SearchCommandVariation &row : keywordMatches) {
        const SearchCommand *command = row.command().get();
        QList<SearchCommandVariation> candidates;
        if (const auto *constant = dynamic_cast<const SearchCommandWithConstant *>(command))
            candidates = constant->constantVariations();
        else if (const auto *variable = dynamic_cast<const SearchCommandWithVariable *>(command))
            candidates = variable->variableVariations(match.parameter.value_or(QString()));
        else
            continue;

        // With no parameter text there is nothing to match, so all constants are offered in their
        // own order, or the one free-text row with an empty parameter.
        if (!match.parameter || match.parameter->isEmpty()) {
            result.append(candidates);
            continue;
        }
        QStringList parameters;
        for (const SearchCommandVariation &candidate : candidates)
            parameters.append(candidate.parameter().value_or(QString()));
        // A free-text command has a single candidate that carries the typed text itself, so here
        // the text is matched against itself.
        for (qsizetype index : search(*match.parameter, parameters))
            result.append(candidates.at(index));
    }
    return result;
}
