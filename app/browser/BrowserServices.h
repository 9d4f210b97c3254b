#pragma once

#include "app/core/AppServices.h"

#include <memory>

// The workspace browser's services for the application object: the status item (a tray
// icon with its menu, app/browser/StatusItem.h). The program installs it in AppServices
// before the application object is made.
std::unique_ptr<StatusItemService> makeStatusItemService();
