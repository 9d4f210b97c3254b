/*
 * Runs and names one result row, where a parameter that is set, even an empty one, chooses the
 * command's parameter form over its bare form.
 */
#include "app/models/search/SearchCommandVariation.h"

#include <QDebug>

SearchCommandVariation::SearchCommandVariation(SearchCommandPointer command, std::optional<QString> parameter)
    : m_command(std::move(command))
    , m_parameter(std::move(parameter))
{ }

void SearchCommandVariation::execute() const
{
    if (!m_command)
        return;
    if (m_parameter) {
        // A command without a parameter form, or one that refuses this parameter, runs nothing:
        // the return below keeps it from running bare instead.
        auto *withParameter = dynamic_cast<SearchCommandWithParameter *>(m_command.get());
        if (withParameter && withParameter->canExecute(*m_parameter))
            withParameter->execute(*m_parameter);
        return;
    }
    if (auto *bare = dynamic_cast<SearchCommandWithNoParameter *>(m_command.get()))
        bare->execute();
}

QString SearchCommandVariation::name() const
{
    const QString keyword = m_command ? m_command->command() : QString();
    if (m_parameter)
        return keyword + QLatin1Char(' ') + *m_parameter;
    return keyword;
}

QDebug operator<<(QDebug debug, const SearchCommandVariation &variation)
{
    // Without this, noquote() would stay on for whatever the caller streams next.
    QDebugStateSaver saver(debug);
    debug.noquote() << variation.name();
    return debug;
}
