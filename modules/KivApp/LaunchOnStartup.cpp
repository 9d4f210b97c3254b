#include "modules/KivApp/LaunchOnStartup.h"

#include "modules/KivApp/Logging.h"
#include "platform/LoginItem.h"

#include <QCoreApplication>
#include <QSignalBlocker>

namespace KivApp {

LaunchOnStartup::Program LaunchOnStartup::runningProgram()
{
    return {QCoreApplication::applicationFilePath(), {}};
}

LaunchOnStartup::LaunchOnStartup(Program program, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_isEnabled(serviceIsEnabled())
{ }

bool LaunchOnStartup::serviceIsEnabled()
{
    return platform::LoginItem::status() == platform::LoginItem::Status::enabled;
}

Result<void> LaunchOnStartup::setEnabled(bool enabled)
{
    Result<void> changed;
    // Nothing to do when the session already does what is asked (the entry may have been
    // made or removed elsewhere since this value read it).
    if (serviceIsEnabled() != enabled) {
        changed = enabled ? platform::LoginItem::registerItem(m_program.path, m_program.arguments)
                          : platform::LoginItem::unregisterItem();
    }
    setState(serviceIsEnabled());
    if (!changed) {
        qCWarning(lcKivApp).noquote() << "Error during setting the login item:" << changed.error().localizedDescription();
        Q_EMIT changeFailed(changed.error().localizedDescription());
    }
    return changed;
}

void LaunchOnStartup::reload()
{
    setState(serviceIsEnabled());
}

void LaunchOnStartup::setState(bool enabled)
{
    // Told also when the value stays: a switch that the user moved has to move back.
    m_isEnabled = enabled;
    Q_EMIT enabledChanged(enabled);
}

LaunchOnStartupToggle::LaunchOnStartupToggle(LaunchOnStartup::Program program, QWidget *parent)
    : QCheckBox(QCoreApplication::translate("KivApp", "Launch app on system startup",
                    "A toggle to set if the app should be open on system start"),
          parent)
    , m_value(new LaunchOnStartup(std::move(program), this))
{
    setChecked(m_value->isEnabled());
    connect(this, &QCheckBox::toggled, m_value, [this](bool on) { m_value->setEnabled(on); });
    connect(m_value, &LaunchOnStartup::enabledChanged, this, [this](bool on) {
        const QSignalBlocker blocker(this);
        setChecked(on);
    });
}

} // namespace KivApp
