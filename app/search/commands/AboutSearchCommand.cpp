#include "app/search/commands/AboutSearchCommand.h"

#include "app/core/AppDelegate.h"

#include <QCoreApplication>

AboutSearchCommand::AboutSearchCommand()
    : BuiltInSearchCommand(QStringLiteral("about"),
        QCoreApplication::translate("SearchCommand", "About Quillary", "description of about command"),
        QStringLiteral("about"))
{ }

void AboutSearchCommand::execute()
{
    if (AppDelegate *delegate = AppDelegate::current())
        delegate->showAbout();
}
