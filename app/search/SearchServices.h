#pragma once

#include "app/core/AppServices.h"

#include <memory>

// The search library's services for the application object: the status item (a tray icon
// that shows or hides the search window) and the search window. The program installs them
// in AppServices before the application object is made.
std::unique_ptr<StatusItemService> makeStatusItemService();
std::unique_ptr<SearchWindowService> makeSearchWindowService();
