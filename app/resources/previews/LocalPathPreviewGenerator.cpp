#include "app/resources/previews/LocalPathPreviewGenerator.h"

#include "app/model/ActionType.h"
#include "app/model/Application.h"
#include "app/resources/kinds/ActionTypeProtocols.h"
#include "app/resources/previews/QuickLookThumbnail.h"
#include "platform/Dispatch.h"
#include "platform/FileThumbnails.h"

#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace {

// An application (a desktop entry, or a bundle) is shown by its own icon, as the desktop
// shows it, not as the file it is.
bool isApplicationPath(const QString &path)
{
    return path.endsWith(QLatin1String(".desktop")) || Application::isBundle(path);
}

// The application's icon, fitted and centred as the thumbnails are; none for an application
// without one. Icons are drawn through pixmaps: main thread.
std::optional<QImage> applicationIcon(const QString &path, const QSize &points)
{
    const std::optional<Application> application = Application::fromPath(path);
    if (!application || application->icon().isNull())
        return std::nullopt;
    const QSize pixels = points * thumbnailScale;
    QImage image = application->icon().pixmap(pixels).toImage();
    if (image.isNull())
        return std::nullopt;
    if (image.size() != pixels) {
        QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        const QImage fitted = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&canvas);
        painter.drawImage(
            QPoint((pixels.width() - fitted.width()) / 2, (pixels.height() - fitted.height()) / 2), fitted);
        painter.end();
        image = canvas;
    }
    image.setDevicePixelRatio(thumbnailScale);
    return image;
}

} // namespace

bool LocalPathPreviewGenerator::canGeneratePreview(const QString &urlString) const
{
    return urlString.contains(QLatin1String("file://"));
}

void LocalPathPreviewGenerator::generatePreview(QObject *, std::shared_ptr<ActionTypeWithPreview> kind,
    bool iconMode, const QSizeF &size, const Worker &worker, Completion completion) const
{
    Q_ASSERT(platform::isMainThread());
    const auto *type = dynamic_cast<const ActionType *>(kind.get());
    const std::optional<QUrl> url = type && type->hasResource() ? kind->previewURL() : std::nullopt;
    // A URL that only has "file://" somewhere inside names no local item of its own.
    const QString path = url && url->isLocalFile() ? url->toLocalFile() : QString();
    if (path.isEmpty()) {
        completion(previewPlaceholderImage());
        return;
    }
    // The thumbnail is drawn at twice the size in pixels (loadQuickLookThumbnail's scale).
    const QSize points(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))));
    // From here on only copies: the worker never touches the kind.
    worker([path, points, iconMode, completion = std::move(completion)]() mutable {
        if (!QFileInfo::exists(path)) {
            completion(previewPlaceholderImage());
            return;
        }
        if (isApplicationPath(path)) {
            platform::dispatchMain([path, points, completion = std::move(completion)] {
                if (std::optional<QImage> icon = applicationIcon(path, points)) {
                    completion(*icon);
                    return;
                }
                QImage image = platform::fileTypeIcon(path, points * thumbnailScale);
                image.setDevicePixelRatio(thumbnailScale);
                completion(image.isNull() ? previewPlaceholderImage() : image);
            });
            return;
        }
        loadQuickLookThumbnail(iconMode, QUrl::fromLocalFile(path), path, points,
            [completion = std::move(completion)](const QImage &image) {
                completion(image.isNull() ? previewPlaceholderImage() : image);
            });
    });
}
