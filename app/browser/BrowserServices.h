#pragma once

#include "app/core/AppServices.h"

#include <memory>

// The workspace browser's services for the application object: the status item (a tray
// icon with its menu, app/browser/StatusItem.h). The program installs it in AppServices
// before the application object is made.
std::unique_ptr<StatusItemService> makeStatusItemService();

// Gives the application's search window the browser of all workspaces as a page
// (WorkspaceBrowserPage), reached with Ctrl+B. False while the application's search window is
// not the search library's.
bool installWorkspaceBrowser(App &app);
