/*
 * Answers a preview request in two steps that may both be asynchronous: the kind loads its
 * fallback image, then the favicon lookup is asked with that image as its substitute. All that is
 * needed from the kind is read before the first step. The later callbacks hold their own copies of
 * the lookup, the address and the completion, so they use neither the generator nor its members.
 */
#include "app/resources/previews/WebsiteAddressPreviewGenerator.h"

#include "app/model/ActionType.h"
#include "app/model/ActionTypeStore.h"
#include "app/resources/favicons/FaviconStore.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "platform/Dispatch.h"

namespace {

// Runs the block at once when already on the main thread, so a caller must expect it to finish
// before this returns.
void onMainThread(std::function<void()> block)
{
    if (platform::isMainThread())
        block();
    else
        platform::dispatchMain(std::move(block));
}

} // namespace

WebsiteAddressPreviewGenerator::WebsiteAddressPreviewGenerator()
    : m_lookup([](const QUrl &url, const QImage &fallback, std::function<void(const QImage &)> completion) {
        FaviconStore::shared()->favicon(url, fallback, std::move(completion));
    })
{ }

WebsiteAddressPreviewGenerator::WebsiteAddressPreviewGenerator(FaviconLookup lookup)
    : m_lookup(std::move(lookup))
{ }

WebsiteAddressPreviewGenerator::FaviconLookup WebsiteAddressPreviewGenerator::lookupIn(
    std::shared_ptr<FaviconStore> store)
{
    // The returned function shares ownership of the store, which therefore lives as long as any
    // copy of the lookup.
    return [store = std::move(store)](
               const QUrl &url, const QImage &fallback, std::function<void(const QImage &)> completion) {
        store->favicon(url, fallback, std::move(completion));
    };
}

bool WebsiteAddressPreviewGenerator::canGeneratePreview(const QString &urlString) const
{
    return urlString.contains(QLatin1String("http://")) || urlString.contains(QLatin1String("https://"));
}

void WebsiteAddressPreviewGenerator::generatePreview(QObject *, std::shared_ptr<ActionTypeWithPreview> kind,
    bool iconMode, const QSizeF &size, const Worker &, Completion completion) const
{
    Q_ASSERT(platform::isMainThread());
    const auto *type = dynamic_cast<const ActionType *>(kind.get());
    // The text test above also accepts other kinds, so the type decides here; the placeholder is
    // then given before this call returns.
    if (!type || type->identifier() != ActionTypeIdentifier::websiteAddress || !type->hasResource()) {
        completion(previewPlaceholderImage());
        return;
    }
    const auto *containing = dynamic_cast<const URLContainingActionType *>(kind.get());
    const std::optional<QUrl> url = containing ? containing->url() : kind->previewURL();
    kind->loadFallbackImage(iconMode, size, [lookup = m_lookup, url, completion](std::optional<QImage> fallback) {
        // The favicon store is the main thread's; a kind may answer later, from a queued call.
        onMainThread([lookup, url, completion, fallback = std::move(fallback)] {
            // Without an address there is nothing to look up, and the fallback passes through
            // unchanged, even when it is no image at all.
            if (!url || url->isEmpty()) {
                completion(fallback);
                return;
            }
            // The lookup knows only a null image for "none" while the completion takes an empty
            // optional, so the value is converted on the way in and back.
            lookup(*url, fallback.value_or(QImage()), [completion](const QImage &image) {
                completion(image.isNull() ? std::nullopt : std::optional<QImage>(image));
            });
        });
    });
}
