#include "app/resources/previews/QuickLookThumbnail.h"

#include "platform/Dispatch.h"
#include "platform/FileThumbnails.h"

#include <optional>

void loadQuickLookThumbnail(bool iconMode, const QUrl &url, const QString &path, const QSize &size,
    std::function<void(const QImage &)> completion)
{
    const QString file = url.isLocalFile() ? url.toLocalFile() : path;
    const QSize pixels = size * thumbnailScale;
    // The content thumbnail may read a large image: it is made here, off the main thread.
    std::optional<platform::FileThumbnail> thumbnail;
    if (!pixels.isEmpty())
        thumbnail = platform::fileContentThumbnail(file, pixels, iconMode);
    platform::dispatchMain([thumbnail = std::move(thumbnail), path, pixels, completion = std::move(completion)] {
        // The icon theme is only used on the main thread.
        QImage image = thumbnail ? thumbnail->image : platform::fileTypeIcon(path, pixels);
        image.setDevicePixelRatio(thumbnailScale);
        completion(image);
    });
}
