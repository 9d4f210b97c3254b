#include "app/editor/toolbar/ToolbarImages.h"

#include "framework/foundation/ImageExtensions.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr int imageSize = 32;

QImage draw(const std::function<void(QPainter &)> &paint, int size = imageSize)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        paint(painter);
    }
    setTemplateImage(image, true);
    return image;
}

} // namespace

namespace ToolbarImages {

QImage start()
{
    return draw([](QPainter &painter) {
        const QPointF points[] {{9, 6}, {26, 16}, {9, 26}};
        painter.drawPolygon(points, 3);
    });
}

QImage finish()
{
    return draw([](QPainter &painter) { painter.drawRoundedRect(QRectF(8, 8, 16, 16), 2, 2); });
}

QImage settings()
{
    return draw([](QPainter &painter) {
        QPainterPath gear;
        const QPointF centre(16, 16);
        gear.addEllipse(centre, 10, 10);
        for (int tooth = 0; tooth < 8; ++tooth) {
            QPainterPath block;
            block.addRect(QRectF(-2.5, -14, 5, 6));
            QTransform turn;
            turn.translate(centre.x(), centre.y());
            turn.rotate(tooth * 45.0);
            gear = gear.united(turn.map(block));
        }
        QPainterPath hole;
        hole.addEllipse(centre, 4, 4);
        painter.drawPath(gear.subtracted(hole));
    });
}

QImage popupArrow()
{
    return draw(
        [](QPainter &painter) {
            const QPointF points[] {{0, 2}, {7, 2}, {3.5, 6}};
            painter.drawPolygon(points, 3);
        },
        7);
}

} // namespace ToolbarImages
