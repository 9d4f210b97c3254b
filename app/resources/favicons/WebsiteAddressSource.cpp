#include "app/resources/favicons/WebsiteAddressSource.h"

#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"

void startFaviconCache(FaviconStore &store, FaviconCacheController &controller, const WebsiteAddressSource &source)
{
    store.removeCaches(source.websiteAddresses());
    controller.updateFavicons();
}
