/*
 * Declares a parameterless command that holds the application weakly, so the command may outlive
 * it.
 */
#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

// ":whats-new" opens the What's New window.
class WhatsNewSearchCommand : public BuiltInSearchCommand, public SearchCommandWithNoParameter
{
public:
    explicit WhatsNewSearchCommand(App &app);
    void execute() override;

private:
    QPointer<App> m_app;
};
