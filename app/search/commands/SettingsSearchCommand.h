#pragma once

#include "app/search/commands/BuiltInSearchCommand.h"

#include <QPointer>

// ":settings" opens the settings window on the tab shown last; ":settings <tab>" on that tab
// ("general", "editor", "search", "plugins", "data").
class SettingsSearchCommand : public BuiltInSearchCommand,
                              public SearchCommandWithNoParameter,
                              public SearchCommandWithConstant
{
public:
    explicit SettingsSearchCommand(App &app);
    bool isParameterRequired() const override { return false; }
    QStringList availableConstants() const override { return m_availableConstants; }
    void execute() override;
    void execute(const QString &parameter) override;

private:
    const QStringList m_availableConstants;
    QPointer<App> m_app;
};
