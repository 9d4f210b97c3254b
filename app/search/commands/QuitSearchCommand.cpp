#include "app/search/commands/QuitSearchCommand.h"

#include <QCoreApplication>

QuitSearchCommand::QuitSearchCommand()
    : BuiltInSearchCommand(QStringLiteral("quit"),
        QCoreApplication::translate("SearchCommand", "Quits Quillary", "description of quit command"),
        QStringLiteral("quit"))
{ }

void QuitSearchCommand::execute()
{
    QCoreApplication::quit();
}
