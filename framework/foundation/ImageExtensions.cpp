/*
 * Marks images as templates, tints them, scales them and saves them. The scaling functions paint
 * the source onto a fresh transparent canvas that takes over its device pixel ratio, so all their
 * arithmetic is in points and only the canvas is sized in pixels. Input that can't be scaled comes
 * back as it was, so callers get no empty canvas in its place.
 */
#include "framework/foundation/ImageExtensions.h"

#include "platform/SaveFile.h"

#include <QColor>
#include <QPainter>
#include <QSaveFile>
#include <QString>

#include <algorithm>

namespace {

const QString templateKey = QStringLiteral("Template");

QImage blankImage(const QSizeF &points, qreal ratio)
{
    QImage image(qRound(points.width() * ratio), qRound(points.height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has uninitialised memory, so parts left unpainted, such as a thumbnail's side
    // margins, would show garbage.
    image.fill(Qt::transparent);
    return image;
}

} // namespace

bool isTemplateImage(const QImage &image)
{
    // A missing text, or one that is not exactly "true", means no template.
    return image.text(templateKey) == QLatin1String("true");
}

void setTemplateImage(QImage &image, bool isTemplate)
{
    image.setText(templateKey, isTemplate ? QStringLiteral("true") : QString());
}

QImage imageWithTintColor(const QImage &image, const QColor &tintColor)
{
    if (!isTemplateImage(image) || image.isNull())
        return image;
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The block ends the painter before the copy's text is changed and the copy is returned.
        QPainter painter(&copy);
        // SourceAtop keeps the alpha already in the copy, so soft edges stay soft and transparent
        // pixels stay empty.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(QRectF(QPointF(0, 0), copy.deviceIndependentSize()), tintColor);
    }
    setTemplateImage(copy, false);
    return copy;
}

QImage resized(const QImage &image, double width)
{
    const QSizeF size = image.deviceIndependentSize();
    if (image.isNull() || size.width() <= 0)
        return image;
    const double height = width * size.height() / size.width();
    const qreal ratio = image.devicePixelRatio();
    // Very flat images can round to nothing: 1000 x 1 at width 100 is 0.1 points high, 0 pixels at
    // ratio 1.
    if (qRound(width * ratio) <= 0 || qRound(height * ratio) <= 0)
        return image;
    QImage result = blankImage(QSizeF(width, height), ratio);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image);
    return result;
}

QImage thumbnailWithConstantWidth(const QImage &image, const QSizeF &size)
{
    const QSizeF source = image.deviceIndependentSize();
    if (image.isNull() || source.width() <= 0 || source.height() <= 0)
        return image;
    // For a box of 100 x 80, a 400 x 200 source gives height 50 and drawn width 100. A 100 x 400
    // source is held to height 80 and drawn 20 wide, starting at x = 40.
    const double scaledHeight = source.height() * std::min(size.width(), source.width()) / source.width();
    const double finalHeight = std::min(size.height(), scaledHeight);
    const double drawnWidth = source.width() * finalHeight / source.height();
    const qreal ratio = image.devicePixelRatio();
    if (qRound(size.width() * ratio) <= 0 || qRound(finalHeight * ratio) <= 0)
        return image;
    QImage result = blankImage(QSizeF(size.width(), finalHeight), ratio);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF((size.width() - drawnWidth) / 2, 0, drawnWidth, finalHeight), image);
    return result;
}

bool writeAsPNG(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Leaving without a commit discards what QSaveFile wrote, so a file already at the path stays
    // as it was.
    if (!image.save(&file, "PNG"))
        return false;
    return platform::commitWhole(file);
}
