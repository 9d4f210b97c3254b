#include "app/resources/previews/PreviewGenerator.h"

#include "framework/foundation/ImageExtensions.h"

#include <QPainter>
#include <QPen>

namespace {

QImage makePlaceholder()
{
    // Drawn rather than taken from the icon theme: themes differ, and a missing symbol would
    // leave rows without any picture.
    constexpr int points = 16;
    constexpr qreal scale = 2;
    QImage image(QSize(points, points) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 1.25, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({2.0, 1.6});
    painter.setPen(pen);
    painter.drawRoundedRect(QRectF(2, 2, points - 4, points - 4), 2.5, 2.5);
    painter.end();
    setTemplateImage(image, true);
    return image;
}

} // namespace

const QImage &previewPlaceholderImage()
{
    static const QImage placeholder = makePlaceholder();
    return placeholder;
}

bool isPreviewPlaceholderImage(const QImage &image)
{
    // Copies of a QImage share its data and key until one is changed.
    return !image.isNull() && image.cacheKey() == previewPlaceholderImage().cacheKey();
}
