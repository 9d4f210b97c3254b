/*
 * Turns a command into result rows that share ownership of it and differ only in their parameter,
 * giving no rows when no shared pointer owns the command.
 */
#include "app/models/search/SearchCommand.h"

#include "app/models/search/SearchCommandVariation.h"

SearchCommand::~SearchCommand() = default;

// The cast is needed because weak_from_this() in a const method yields a pointer to const. The
// nullopt marks a row without a parameter, as distinct from an empty one.
QList<SearchCommandVariation> SearchCommand::variations() const
{
    // A command not owned by a shared pointer cannot be held by its rows: it gives none.
    const auto self = std::const_pointer_cast<SearchCommand>(weak_from_this().lock());
    if (!self)
        return {};
    return {SearchCommandVariation(self, std::nullopt)};
}

// Asks for the constants again, so one no longer offered is refused even if a row still shows it.
bool SearchCommandWithConstant::canExecute(const QString &parameter) const
{
    return availableConstants().contains(parameter, Qt::CaseSensitive);
}

QList<SearchCommandVariation> SearchCommandWithConstant::constantVariations() const
{
    const auto self = std::const_pointer_cast<SearchCommand>(weak_from_this().lock());
    if (!self)
        return {};
    QList<SearchCommandVariation> rows;
    for (const QString &constant : availableConstants())
        rows.append(SearchCommandVariation(self, constant));
    return rows;
}

QList<SearchCommandVariation> SearchCommandWithVariable::variableVariations(const QString &parameter) const
{
    const auto self = std::const_pointer_cast<SearchCommand>(weak_from_this().lock());
    if (!self)
        return {};
    return {SearchCommandVariation(self, parameter)};
}
