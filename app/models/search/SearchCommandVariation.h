#pragma once

#include "app/models/search/SearchCommand.h"

#include <QString>

#include <optional>

class QDebug;

// One row of command results: a command with an optional parameter. A row without parameter
// stands for the bare command, a row with one (possibly empty) for the command run with it.
// A plain value holding its command strongly.
class SearchCommandVariation
{
public:
    SearchCommandVariation(SearchCommandPointer command, std::optional<QString> parameter);

    const SearchCommandPointer &command() const { return m_command; }
    const std::optional<QString> &parameter() const { return m_parameter; }

    // Runs the row. With a parameter (even an empty one): the command's parameter form, when
    // the command has one and accepts the parameter. Without: its bare form, when it has one.
    // Otherwise nothing, silently.
    void execute() const;

    // The keyword, and with a parameter one space and the parameter ("new " for an empty one).
    QString name() const;

private:
    SearchCommandPointer m_command;
    std::optional<QString> m_parameter;
};

// Writes the row's name.
QDebug operator<<(QDebug debug, const SearchCommandVariation &variation);
