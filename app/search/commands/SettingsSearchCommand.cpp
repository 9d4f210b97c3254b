#include "app/search/commands/SettingsSearchCommand.h"

#include "app/core/App.h"

#include "app/core/SettingsTab.h"
#include "framework/foundation/StringEnum.h"

#include <QCoreApplication>

namespace {

QStringList tabNames()
{
    QStringList names;
    for (const SettingsTab tab : allCases<SettingsTab>())
        names.append(rawValue(tab));
    return names;
}

} // namespace

SettingsSearchCommand::SettingsSearchCommand(App &app)
    : BuiltInSearchCommand(QStringLiteral("settings"),
        QCoreApplication::translate("SearchCommand", "Opens Settings", "Description of settings command."),
        QStringLiteral("preferences"))
    // The settings window's tabs, by the names it opens them with, in its order.
    , m_availableConstants(tabNames())
    , m_app(&app)
{ }

void SettingsSearchCommand::execute()
{
    if (m_app)
        m_app->openSettings(std::nullopt);
}

void SettingsSearchCommand::execute(const QString &parameter)
{
    if (!m_app)
        return;
    // A tab the window does not have opens the one shown last.
    m_app->openSettings(m_availableConstants.contains(parameter) ? std::optional<QString>(parameter) : std::nullopt);
}
