/*
 * Turns the typed word into its position in availableConstants() and stores that number as the
 * sorting setting.
 */
#include "app/search/commands/SortSearchCommand.h"

#include "app/core/QuillaryDefaultsKey.h"

#include <QCoreApplication>

SortSearchCommand::SortSearchCommand()
    : BuiltInSearchCommand(QStringLiteral("sort"),
        QCoreApplication::translate("SearchCommand", "Sorts workspaces", "description of sort command"),
        QStringLiteral("sort"))
{ }

QStringList SortSearchCommand::availableConstants() const
{
    // In the order of the setting's values.
    return {QStringLiteral("none"), QStringLiteral("name"), QStringLiteral("usage"), QStringLiteral("last")};
}

void SortSearchCommand::execute(const QString &parameter)
{
    // The match is exact: "usage" gives 2, while "Usage" gives -1 and leaves the setting alone.
    // Reordering the names would change what stored numbers mean.
    const qsizetype order = availableConstants().indexOf(parameter);
    if (order < 0)
        return;
    QuillaryDefaults::setValue(QuillaryDefaultsKey::sorting, int(order));
}
