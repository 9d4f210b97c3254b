#include "app/browser/BrowserServices.h"

#include "app/browser/StatusItem.h"

std::unique_ptr<StatusItemService> makeStatusItemService()
{
    return std::make_unique<StatusItem>();
}
