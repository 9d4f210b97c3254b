/*
 * Draws a push button's label over an optional rounded fill and tells subclasses of two moments:
 * the first polish and a change of the pressed look. Both are noticed in event(), once the base
 * class has handled the event. A subclass that answers by calling setLayerBackgroundColor()
 * schedules the repaint in which paintEvent() uses the new colour.
 */
#include "framework/controls/LayerBackedButton.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

LayerBackedButton::LayerBackedButton(QWidget *parent)
    : QAbstractButton(parent)
{ }

void LayerBackedButton::firstPolishEvent() { }

void LayerBackedButton::highlight(bool) { }

void LayerBackedButton::setLayerBackgroundColor(const QColor &color)
{
    if (m_layerBackgroundColor == color)
        return;
    m_layerBackgroundColor = color;
    update();
}

bool LayerBackedButton::event(QEvent *event)
{
    // The base class goes first: it is what updates isDown(), which is compared below.
    const bool result = QAbstractButton::event(event);
    if (event->type() == QEvent::Polish && !m_wasPolished) {
        m_wasPolished = true;
        firstPolishEvent();
    }
    // Presses, releases, drags out of the button and back, keyboard presses: whatever made
    // the pressed look change, the subclass hears of it once.
    if (isDown() != m_isHighlighted) {
        // Stored before the call, so an event that highlight() itself causes does not report the
        // same change again.
        m_isHighlighted = isDown();
        highlight(m_isHighlighted);
    }
    return result;
}

QSize LayerBackedButton::sizeHint() const
{
    QSize content = fontMetrics().size(Qt::TextShowMnemonic, text());
    if (!icon().isNull())
        content = QSize(content.width() + iconSize().width() + (text().isEmpty() ? 0 : 4),
            std::max(content.height(), iconSize().height()));
    // Text of 50 by 16 with a 16 by 16 icon gives 50 + 16 + 4 = 70 wide, then 86 by 24 with the
    // padding.
    return (content + QSize(16, 8)).expandedTo(QSize(24, 24));
}

void LayerBackedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    if (m_layerBackgroundColor.isValid()) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect());
        // Like a layer's corner radius, never more than half of either side.
        const double radius = std::min({cornerRadius(), bounds.width() / 2, bounds.height() / 2});
        QPainterPath path;
        path.addRoundedRect(bounds, radius, radius);
        painter.fillPath(path, m_layerBackgroundColor);
    }
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::Flat;
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    if (isDown())
        option.state |= QStyle::State_Sunken;
    // Only the label is drawn, never the style's bevel, which would cover the fill.
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
