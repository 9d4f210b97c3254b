#include "app/resources/previews/CustomURLPreviewGenerator.h"

#include "app/model/Application.h"
#include "app/resources/ApplicationController.h"
#include "app/resources/kinds/ActionTypeImages.h"
#include "app/resources/kinds/ActionTypeProtocols.h"

bool CustomURLPreviewGenerator::canGeneratePreview(const QString &urlString) const
{
    for (const char *web : {"file://", "http://", "https://"}) {
        if (urlString.contains(QLatin1String(web)))
            return false;
    }
    return true;
}

void CustomURLPreviewGenerator::generatePreview(QObject *, std::shared_ptr<ActionTypeWithPreview> kind, bool iconMode,
    const QSizeF &size, const Worker &, Completion completion) const
{
    if (!kind) {
        completion(std::nullopt);
        return;
    }
    kind->loadFallbackImage(iconMode, size, [kind, completion = std::move(completion)](std::optional<QImage> fallback) {
        const auto previewURL = kind->previewURL();
        if (!previewURL || previewURL->isEmpty()) {
            completion(fallback);
            return;
        }
        // The custom-URL kind's preview URL is its handler's own desktop entry, which is the
        // application whose icon is wanted (a desktop entry's own handler would be a text
        // editor). Any other URL is
        // asked of the desktop for its handler.
        auto application = previewURL->isLocalFile() ? Application::fromPath(previewURL->toLocalFile()) : std::nullopt;
        if (!application) {
            const auto applicationURL = ApplicationController(*previewURL).defaultApplicationURL();
            if (applicationURL)
                application = Application::fromPath(applicationURL->toLocalFile());
        }
        if (!application || application->icon().isNull()) {
            completion(fallback);
            return;
        }
        const QImage icon = ActionTypeImages::fromIcon(application->icon());
        completion(icon.isNull() ? fallback : std::optional<QImage>(icon));
    });
}
