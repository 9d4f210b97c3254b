/*
 * Paints two small glyphs in code and picks the image for a workspace row or icon. The glyph
 * makers share drawn(), which prepares the canvas and colour and lets a callback paint. The public
 * functions keep the results in function statics, so the painting happens on first use and callers
 * then share the same pixels. Workspace icons come from files instead.
 */
#include "app/search/page/PageImages.h"

#include "app/model/Workspace.h"
#include "app/model/WorkspaceIconStore.h"

#include <QPainter>
#include <QPainterPath>

namespace PageImages {

namespace {

constexpr int side = 16;
constexpr qreal density = 2.0;

QColor glyphColor(Appearance appearance)
{
    return appearance == Appearance::dark ? QColor(255, 255, 255, 220) : QColor(0, 0, 0, 190);
}

template<typename Draw>
QImage drawn(Draw draw, Appearance appearance)
{
    QImage image(QSize(side, side) * density, QImage::Format_ARGB32_Premultiplied);
    // The canvas is 32 x 32 pixels. Setting the ratio before the painter opens lets the callbacks
    // draw in 0 to 16 coordinates.
    image.setDevicePixelRatio(density);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, glyphColor(appearance));
    return image;
}

QImage makeAutomaticAction(Appearance appearance)
{
    return drawn(
        [](QPainter &painter, const QColor &color) {
            painter.setPen(QPen(color, 1.5));
            painter.setBrush(Qt::NoBrush);
            // The pen is centred on the outline, so the ring reaches from 0.75 to 15.25 and is not
            // cut at the edges.
            painter.drawEllipse(QRectF(1.5, 1.5, side - 3, side - 3));
            QPainterPath triangle;
            triangle.moveTo(6.5, 4.8);
            triangle.lineTo(11.6, 8.0);
            triangle.lineTo(6.5, 11.2);
            triangle.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawPath(triangle);
        },
        appearance);
}

QImage makeArrowRight(Appearance appearance)
{
    return drawn(
        [](QPainter &painter, const QColor &color) {
            QPen pen(color, 1.8);
            pen.setCapStyle(Qt::RoundCap);
            pen.setJoinStyle(Qt::RoundJoin);
            painter.setPen(pen);
            painter.drawLine(QPointF(3.5, 8), QPointF(12, 8));
            // The head's tip is the shaft's end point, (12, 8), so the two strokes join without a
            // gap.
            painter.drawPolyline(QPolygonF({QPointF(8.5, 4.5), QPointF(12, 8), QPointF(8.5, 11.5)}));
        },
        appearance);
}

} // namespace

QImage automaticActionImage(Appearance appearance)
{
    static const QImage light = makeAutomaticAction(Appearance::light);
    static const QImage dark = makeAutomaticAction(Appearance::dark);
    return appearance == Appearance::dark ? dark : light;
}

QImage arrowRightImage(Appearance appearance)
{
    static const QImage light = makeArrowRight(Appearance::light);
    static const QImage dark = makeArrowRight(Appearance::dark);
    return appearance == Appearance::dark ? dark : light;
}

QImage detailsAndStartImage(const QVariant &value, Appearance appearance)
{
    // The type is tested first because toBool() would also accept other types: the integer 1 gives
    // the arrow, not the start image.
    const bool start = value.typeId() == QMetaType::Bool && value.toBool();
    return start ? automaticActionImage(appearance) : arrowRightImage(appearance);
}

QImage defaultWorkspaceImage()
{
    static const QImage image(WorkspaceIconStore::resourcePath(QStringLiteral("workspace.png")));
    return image;
}

QImage workspaceImage(const Workspace &workspace)
{
    if (const std::optional<QString> name = workspace.iconName()) {
        if (const std::optional<QString> path = WorkspaceIconStore::shared().iconPath(*name)) {
            // Read from the file at each call, unlike the default image. No name, no path or an
            // unreadable file all fall through to the default.
            const QImage image(*path);
            if (!image.isNull())
                return image;
        }
    }
    return defaultWorkspaceImage();
}

} // namespace PageImages
