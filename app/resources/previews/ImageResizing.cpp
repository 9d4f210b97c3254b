/*
 * Scales an image by painting it into a new transparent bitmap, then carries over its pixel ratio
 * and texts.
 */
#include "app/resources/previews/ImageResizing.h"

#include <QPainter>

QImage resizedImage(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const qreal ratio = image.devicePixelRatio();
    const QSize pixels(qRound(size.width() * ratio), qRound(size.height() * ratio));
    QImage result(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRect(QPoint(0, 0), result.size()), image);
    }
    // Set after painting, so that the painter works in raw pixels: 16 by 16 at ratio 2 fills 32 by
    // 32.
    result.setDevicePixelRatio(ratio);
    for (const QString &key : image.textKeys())
        result.setText(key, image.text(key));
    return result;
}
