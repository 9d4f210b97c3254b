#include "app/search/commands/HelpSearchCommand.h"

#include "app/core/App.h"
#include "framework/foundation/URLStore.h"

#include <QCoreApplication>

HelpSearchCommand::HelpSearchCommand()
    : BuiltInSearchCommand(QStringLiteral("help"),
        QCoreApplication::translate("SearchCommand", "Shows help", "description of help command"),
        QStringLiteral("help"))
{ }

void HelpSearchCommand::execute()
{
    URLStore::launch(App::URLs::support, true);
}
