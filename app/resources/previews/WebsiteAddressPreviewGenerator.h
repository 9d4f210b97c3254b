#pragma once

#include "app/resources/previews/PreviewGenerator.h"

#include <QUrl>

class FaviconStore;

// The previews of website resources: the site's favicon, from the favicon store's cache or
// downloaded, and when the site has none the kind's fallback image (the icon of the
// application that opens the address, else the kind's own image). Other kinds whose preview
// URL happens to hold a web address get the placeholder. The size only applies to the
// fallback: favicons come at the size the store keeps.
//
// The kind is read and the store asked on the main thread; no worker is needed. The completion
// runs on the main thread for a cached favicon and on the downloader's thread after a
// download. Stateless.
class WebsiteAddressPreviewGenerator final : public PreviewGenerator
{
public:
    // Asks for the favicon of an address with the image to give when there is none; answers
    // exactly once. Called on the main thread.
    using FaviconLookup
        = std::function<void(const QUrl &url, const QImage &fallback, std::function<void(const QImage &)> completion)>;

    // Favicons from the application's favicon store.
    WebsiteAddressPreviewGenerator();
    explicit WebsiteAddressPreviewGenerator(FaviconLookup lookup);

    // A lookup in the given store.
    static FaviconLookup lookupIn(std::shared_ptr<FaviconStore> store);

    // Any text with "http://" or "https://" in it, not only at its start.
    bool canGeneratePreview(const QString &urlString) const override;
    void generatePreview(QObject *requester, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
        const QSizeF &size, const Worker &worker, Completion completion) const override;

private:
    FaviconLookup m_lookup;
};
