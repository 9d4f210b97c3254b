#pragma once

#include "app/core/AppServices.h"
#include "app/core/SettingsTab.h"

#include <memory>

class SettingsWindow;
class SettingsWindowController;
class WorkspaceStore;

// The windows service of the program with the settings window and the importer of the
// version-1 data; the rest is the default service's. The settings window is made on the
// first request and kept for the run.
class SettingsWindowsService : public WindowsService
{
public:
    explicit SettingsWindowsService(WorkspaceStore &store);
    ~SettingsWindowsService() override;

    void openSettings(const std::optional<QString> &tab) override;
    void runImporterIfNeeded() override;

    // Made on first use.
    SettingsWindowController &settingsController();
    SettingsWindow &settingsWindow();
    // None before the first opening.
    SettingsWindow *existingSettingsWindow() const { return m_window.get(); }

private:
    WorkspaceStore *m_store;
    std::unique_ptr<SettingsWindowController> m_controller;
    std::unique_ptr<SettingsWindow> m_window;
};

std::unique_ptr<WindowsService> makeWindowsService(WorkspaceStore &store);
// The page of a tab, as the settings window makes it.
QWidget *makeSettingsPage(SettingsTab tab, WorkspaceStore &store);
