#pragma once

#include "app/core/SettingsTab.h"

#include <QObject>

#include <optional>

class SettingsSidebarModel;
class SettingsWindowState;

// The flow of the settings window, without widgets: the shared tab selection, the sidebar's
// rows, and whether the window floats above others (the setting "editorWindowAlwaysOnTop",
// which keeps the editor on top too; a missing value counts as off). The view does what it
// is asked through the signals. Made on the first request and kept for the run. Main thread.
class SettingsWindowController : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWindowController(QObject *parent = nullptr);
    ~SettingsWindowController() override;

    SettingsWindowState &state() const { return *m_state; }
    SettingsSidebarModel &sidebarModel() const { return *m_sidebarModel; }

    // Every way of opening the settings: selects the tab when one is given (else the window
    // shows the tab selected last), then has the window brought forward.
    void open(std::optional<SettingsTab> tab);
    // The tab whose raw value is the word; none for any other word.
    static std::optional<SettingsTab> tabNamed(const QString &word);

    bool isAlwaysOnTop() const;
    // While changes to the settings cannot be saved (the settings file is not a file that can
    // be written), what the window says about it; empty while they can.
    QString unsavedChangesText() const;

Q_SIGNALS:
    void unsavedChangesTextChanged(const QString &text);
    // The window is to come up in front, centred on its screen.
    void windowRequested();
    // Any change of the settings: the window applies the level again.
    void windowLevelChanged(bool alwaysOnTop);

private:
    SettingsWindowState *m_state;
    SettingsSidebarModel *m_sidebarModel;
};
