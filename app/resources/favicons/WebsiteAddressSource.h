#pragma once

#include <QList>
#include <QUrl>

#include <memory>

class FaviconCacheController;
class FaviconStore;
class WorkspaceStore;

// The website addresses whose favicons the cache keeps: the addresses of the website-address
// resources of all workspaces (archived ones and templates included), resources without an
// address left out.
class WebsiteAddressSource
{
public:
    virtual ~WebsiteAddressSource() = default;
    virtual QList<QUrl> websiteAddresses() const = 0;
};

// The addresses of the website-address resources (kind "website_address") of every workspace
// of the store, in store and list order. A kind's address is its preview address, which for
// the website kind is its own address.
class WorkspaceStoreWebsiteAddresses final : public WebsiteAddressSource
{
public:
    explicit WorkspaceStoreWebsiteAddresses(const WorkspaceStore &store)
        : m_store(store)
    { }
    QList<QUrl> websiteAddresses() const override;

private:
    const WorkspaceStore &m_store;
};

// The favicon work of start-up: drops the records (and image files) of addresses that no
// resource uses any more, then makes sure the refresh loop runs. Call on the main thread.
void startFaviconCache(FaviconStore &store, FaviconCacheController &controller, const WebsiteAddressSource &source);
