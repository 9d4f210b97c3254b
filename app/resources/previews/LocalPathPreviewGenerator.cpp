#include "app/resources/previews/LocalPathPreviewGenerator.h"

#include "app/model/ActionType.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/QuickLookThumbnail.h"
#include "platform/Dispatch.h"

#include <QFileInfo>
#include <QUrl>

#include <cmath>

bool LocalPathPreviewGenerator::canGeneratePreview(const QString &urlString) const
{
    return urlString.contains(QLatin1String("file://"));
}

void LocalPathPreviewGenerator::generatePreview(QObject *, std::shared_ptr<ActionTypeWithPreview> kind,
    bool iconMode, const QSizeF &size, Completion completion) const
{
    bool hasResource = false;
    std::optional<QUrl> url;
    platform::dispatchMainSync([&] {
        const auto *type = dynamic_cast<const ActionType *>(kind.get());
        hasResource = type && type->hasResource();
        if (hasResource)
            url = kind->previewURL();
    });
    if (!hasResource || !url) {
        completion(previewPlaceholderImage());
        return;
    }
    // A URL that only has "file://" somewhere inside names no local item of its own.
    const QString path = url->isLocalFile() ? url->toLocalFile() : QString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        completion(previewPlaceholderImage());
        return;
    }
    // The thumbnail is drawn at twice the size in pixels (loadQuickLookThumbnail's scale).
    const QSize points(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
    loadQuickLookThumbnail(iconMode, QUrl::fromLocalFile(path), path, points,
        [completion = std::move(completion)](const QImage &image) {
            completion(image.isNull() ? previewPlaceholderImage() : image);
        });
}
