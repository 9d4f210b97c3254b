/*
 * Turns changes of the shared defaults store into signals for the view and keeps no copy of the
 * values: the window level and the unsaved-changes text are read from the store again for each
 * signal. Both connections have this controller as their context, so they end with it. open() sets
 * the tab before it requests the window, so the selection is in place when the view reacts.
 */
#include "app/settings/SettingsWindowController.h"

#include "app/core/QuillaryDefaultsKey.h"
#include "app/core/SettingsFileAlert.h"
#include "app/settings/SettingsSidebarModel.h"
#include "app/settings/SettingsWindowState.h"
#include "framework/foundation/StringEnum.h"
#include "platform/UserDefaults.h"

SettingsWindowController::SettingsWindowController(QObject *parent)
    : QObject(parent)
    , m_state(new SettingsWindowState(this))
    , m_sidebarModel(new SettingsSidebarModel(this))
{
    // Every change of the settings applies the level again, as the original observes the
    // whole store rather than the one key.
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::valueChanged, this,
        [this] { Q_EMIT windowLevelChanged(isAlwaysOnTop()); });
    connect(&platform::UserDefaults::standard(), &platform::UserDefaults::canSaveChanged, this,
        [this] { Q_EMIT unsavedChangesTextChanged(unsavedChangesText()); });
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::open(std::optional<SettingsTab> tab)
{
    if (tab)
        m_state->setSelectedTab(*tab);
    // Emitted even when the tab was selected already; setSelectedTab() stays silent then, so this
    // signal alone brings the window forward.
    Q_EMIT windowRequested();
}

std::optional<SettingsTab> SettingsWindowController::tabNamed(const QString &word)
{
    return fromRawValue<SettingsTab>(word);
}

QString SettingsWindowController::unsavedChangesText() const
{
    return SettingsFileAlert::unsavedChangesText(platform::UserDefaults::standard());
}

bool SettingsWindowController::isAlwaysOnTop() const
{
    return QuillaryDefaults::boolValue(QuillaryDefaultsKey::editorWindowAlwaysOnTop);
}
