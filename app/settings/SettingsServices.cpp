#include "app/settings/SettingsServices.h"

#include "app/plugins/PluginsManagementModel.h"
#include "app/resources/PluginUpdatesStore.h"
#include "app/settings/Logging.h"
#include "app/settings/SettingsSidebarModel.h"
#include "app/settings/SettingsWindow.h"
#include "app/settings/SettingsWindowController.h"
#include "app/settings/import/ImporterWindow.h"
#include "app/settings/import/Quillary15JsonDetector.h"
#include "app/settings/pages/DataSettingsPage.h"
#include "app/settings/pages/EditorSettingsPage.h"
#include "app/settings/pages/GeneralSettingsPage.h"
#include "app/settings/pages/PluginsSettingsPage.h"
#include "app/settings/pages/SearchSettingsPage.h"

#include <QPointer>

QWidget *makeSettingsPage(SettingsTab tab, WorkspaceStore &store)
{
    switch (tab) {
    case SettingsTab::general:
        return new GeneralSettingsPage(store);
    case SettingsTab::editor:
        return new EditorSettingsPage;
    case SettingsTab::search:
        return new SearchSettingsPage;
    case SettingsTab::plugins:
        return new PluginsSettingsPage(new PluginsManagementModel);
    case SettingsTab::data:
        return new DataSettingsPage(
            [store = &store](QWidget *over) { ImporterWindow::open(*store, false, over); });
    }
    return nullptr;
}

SettingsWindowsService::SettingsWindowsService(WorkspaceStore &store)
    : m_store(&store)
{ }

SettingsWindowsService::~SettingsWindowsService() = default;

SettingsWindowController &SettingsWindowsService::settingsController()
{
    if (!m_controller) {
        m_controller = std::make_unique<SettingsWindowController>();
        // The Plugins row counts the updates the checks found.
        PluginUpdatesStore &updates = PluginUpdatesStore::shared();
        SettingsSidebarModel &sidebar = m_controller->sidebarModel();
        sidebar.setAvailablePluginUpdatesCount(updates.availableUpdateCount());
        QObject::connect(&updates, &PluginUpdatesStore::availableUpdateVersionsChanged, &sidebar,
            [&sidebar, &updates] { sidebar.setAvailablePluginUpdatesCount(updates.availableUpdateCount()); });
    }
    return *m_controller;
}

SettingsWindow &SettingsWindowsService::settingsWindow()
{
    if (!m_window) {
        m_window = std::make_unique<SettingsWindow>(
            settingsController(), [store = m_store](SettingsTab tab) { return makeSettingsPage(tab, *store); });
    }
    return *m_window;
}

void SettingsWindowsService::openSettings(const std::optional<QString> &tab)
{
    // A word that names no tab opens the window on the tab it shows.
    const std::optional<SettingsTab> named = tab ? SettingsWindowController::tabNamed(*tab) : std::nullopt;
    settingsWindow();
    settingsController().open(named);
}

void SettingsWindowsService::runImporterIfNeeded()
{
    if (Quillary15JsonDetector().detect().isEmpty())
        return;
    qCInfo(lcImport) << "Quillary 1.5 data found: opening the importer";
    ImporterWindow::open(*m_store, true);
}

std::unique_ptr<WindowsService> makeWindowsService(WorkspaceStore &store)
{
    return std::make_unique<SettingsWindowsService>(store);
}
