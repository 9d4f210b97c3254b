#include "app/resources/previews/LocalPathPreviewGenerator.h"

#include "app/model/ActionType.h"
#include "app/model/Application.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/QuickLookThumbnail.h"
#include "platform/Dispatch.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

// An application (a desktop entry, or a bundle) is shown by its own icon, as the desktop
// shows it, not as the file it is; none for other items and for applications without one.
std::optional<QImage> applicationIcon(const QString &path, const QSize &points)
{
    if (!path.endsWith(QLatin1String(".desktop")) && !path.endsWith(QLatin1String(".app")))
        return std::nullopt;
    QImage image;
    // Icons are drawn through pixmaps, which belong to the main thread.
    platform::dispatchMainSync([&] {
        const std::optional<Application> application = Application::fromPath(path);
        if (!application || application->icon().isNull())
            return;
        const QSize pixels = points * thumbnailScale;
        image = application->icon().pixmap(pixels).toImage();
        if (!image.isNull() && image.size() != pixels) {
            // Fitted and centred, as the thumbnails are.
            QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            const QImage fitted = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QPainter painter(&canvas);
            painter.drawImage(
                QPoint((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted);
            painter.end();
            image = canvas;
        }
    });
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(thumbnailScale);
    return image;
}

} // namespace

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
    if (std::optional<QImage> icon = applicationIcon(path, points)) {
        completion(*icon);
        return;
    }
    loadQuickLookThumbnail(iconMode, QUrl::fromLocalFile(path), path, points,
        [completion = std::move(completion)](const QImage &image) {
            completion(image.isNull() ? previewPlaceholderImage() : image);
        });
}
