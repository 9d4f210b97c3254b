/*
 * Gives the results list the texts and icon of one row, read from the command at each call, with
 * an empty string or icon when the row holds no command.
 */
#include "app/models/search/SearchCommandVariationAdapter.h"

SearchCommandVariationAdapter::SearchCommandVariationAdapter(SearchCommandVariation variation, QObject *parent)
    : QObject(parent)
    , m_variation(std::move(variation))
{ }

SearchCommandVariationAdapter::~SearchCommandVariationAdapter() = default;

QString SearchCommandVariationAdapter::name() const
{
    // A reference into the variation this object owns, so it stays valid for the whole call
    // without taking another share in the command.
    const SearchCommandPointer &command = m_variation.command();
    const QString keyword = command ? command->command() : QString();
    const std::optional<QString> &parameter = m_variation.parameter();
    if (parameter && !parameter->isEmpty())
        return keyword + QLatin1Char(' ') + *parameter;
    return keyword;
}

QIcon SearchCommandVariationAdapter::image() const
{
    const SearchCommandPointer &command = m_variation.command();
    return command ? command->image() : QIcon();
}

QString SearchCommandVariationAdapter::about() const
{
    const SearchCommandPointer &command = m_variation.command();
    return command ? command->about() : QString();
}
