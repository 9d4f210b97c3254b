/*
 * Forwards a command without a parameter to the application, and does nothing once the weak
 * pointer to the application has become null.
 */
#include "app/search/commands/WhatsNewSearchCommand.h"

#include "app/core/App.h"

#include <QCoreApplication>

WhatsNewSearchCommand::WhatsNewSearchCommand(App &app)
    : BuiltInSearchCommand(QStringLiteral("whats-new"),
        QCoreApplication::translate(
            "SearchCommand", "Show what's new in Quillary", "description of what's new command"),
        QStringLiteral("newspaper"))
    , m_app(&app)
{ }

void WhatsNewSearchCommand::execute()
{
    if (m_app)
        m_app->openWhatsNew();
}
