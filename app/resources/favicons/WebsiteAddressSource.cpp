#include "app/resources/favicons/WebsiteAddressSource.h"

#include "app/model/Action.h"
#include "app/model/ActionType.h"
#include "app/model/WorkspaceStore.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "app/resources/favicons/FaviconStore.h"

QList<QUrl> WorkspaceStoreWebsiteAddresses::websiteAddresses() const
{
    QList<QUrl> addresses;
    for (const WorkspacePointer &workspace : m_store.workspaces()) {
        for (const ActionPointer &action : workspace->actions()) {
            const std::shared_ptr<ActionType> &type = action->type();
            if (!type || type->identifier() != QLatin1String("website_address"))
                continue;
            const QUrl url = type->previewItemURL();
            if (!url.isEmpty())
                addresses.append(url);
        }
    }
    return addresses;
}

void startFaviconCache(FaviconStore &store, FaviconCacheController &controller, const WebsiteAddressSource &source)
{
    store.removeCaches(source.websiteAddresses());
    controller.updateFavicons();
}
