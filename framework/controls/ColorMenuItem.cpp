/*
 * Draws a round swatch into a transparent image and sets it as the action's icon, anew whenever
 * the colour or size is set.
 */
#include "framework/controls/ColorMenuItem.h"

#include "framework/controls/ColorEffects.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <cmath>

ColorMenuItem::ColorMenuItem(const QString &text, QObject *parent)
    : QAction(text, parent)
{ }

void ColorMenuItem::setColor(const QColor &color)
{
    m_color = color;
    updateSwatch();
}

void ColorMenuItem::setSize(double size)
{
    m_size = size;
    updateSwatch();
}

QImage ColorMenuItem::swatch(const QColor &color, QSizeF size, double devicePixelRatio) const
{
    // Rounded up so that a fractional ratio cuts nothing off: 15 at a ratio of 1.5 needs 23
    // pixels.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The extra 1 leaves room for the outline, half of which falls outside the circle. At size 16
    // and padding 1 the circle runs from 2 to 14; at size 4 nothing is left and the image stays
    // transparent.
    const double inset = m_padding + 1;
    const QRectF circle = QRectF(QPointF(0, 0), size).adjusted(inset, inset, -inset, -inset);
    if (circle.isEmpty())
        return image;
    painter.setBrush(color);
    // The outline is drawn from the item's own colour, one pixel wide across the circle's edge.
    painter.setPen(QPen(colorWithDeepPressedEffect(m_color), 1));
    painter.drawEllipse(circle);
    return image;
}

void ColorMenuItem::updateSwatch()
{
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    setIcon(QIcon(QPixmap::fromImage(swatch(m_color, QSizeF(m_size, m_size), ratio))));
}
