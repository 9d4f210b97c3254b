/*
 * Paints a button as a rounded fill, a border and then the label drawn by the style, and tells
 * subclasses when to recolour it. The colours set from outside are only stored; paintLayer() draws
 * the separate layer values, which subclasses change through the layer setters or
 * animateLayerColor(). event() watches for the first polish and for changes of isDown(), and calls
 * firstPolishEvent() and highlight() for them.
 */
#include "framework/controls/RoundedBackgroundButton.h"

#include "framework/foundation/LayerExtensions.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionButton>
#include <QStylePainter>

RoundedBackgroundButton::RoundedBackgroundButton(QWidget *parent)
    : QAbstractButton(parent)
{ }

void RoundedBackgroundButton::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    colorsChanged();
}

void RoundedBackgroundButton::setHighlightedBackgroundColor(const QColor &color)
{
    m_highlightedBackgroundColor = color;
    colorsChanged();
}

// This hook, highlight() and colorsChanged() are empty here: until a subclass sets a layer colour,
// the button shows only its label.
void RoundedBackgroundButton::firstPolishEvent() { }

void RoundedBackgroundButton::highlight(bool) { }

void RoundedBackgroundButton::colorsChanged() { }

void RoundedBackgroundButton::setLayerBackgroundColor(const QColor &color)
{
    if (m_layerBackgroundColor == color)
        return;
    m_layerBackgroundColor = color;
    update();
}

void RoundedBackgroundButton::setLayerBorderColor(const QColor &color)
{
    if (m_layerBorderColor == color)
        return;
    m_layerBorderColor = color;
    update();
}

void RoundedBackgroundButton::setLayerBorderWidth(double width)
{
    if (m_layerBorderWidth == width)
        return;
    m_layerBorderWidth = width;
    update();
}

// Works on the property by name, so a subclass's own colour property can fade the same way. With
// red shown and no colour asked for, the fade runs to red with alpha 0 and the property becomes
// invalid only once it has finished. A duration of 0 uses neither clear form and passes the colour
// on unchanged.
void RoundedBackgroundButton::animateLayerColor(const QByteArray &property, const QColor &color, double duration)
{
    const QColor present = this->property(property.constData()).value<QColor>();
    // An invalid colour is none, not black: the fade runs between a colour and its clear form.
    if (duration > 0 && !present.isValid() && color.isValid()) {
        QColor clear = color;
        clear.setAlpha(0);
        setProperty(property.constData(), clear);
    }
    QColor target = color;
    if (duration > 0 && !color.isValid() && present.isValid()) {
        target = present;
        target.setAlpha(0);
    }
    QPropertyAnimation *animation = animateColor(this, target, property, duration);
    if (target != color) {
        if (animation) {
            const QByteArray name = property;
            connect(animation, &QPropertyAnimation::finished, this,
                [this, name, color] { setProperty(name.constData(), color); });
        } else {
            // Without an animation there is no finished signal to wait for, so the invalid colour
            // is set at once.
            setProperty(property.constData(), color);
        }
    }
}

bool RoundedBackgroundButton::event(QEvent *event)
{
    // The base class goes first, so isDown() below already reflects this event.
    const bool result = QAbstractButton::event(event);
    if (event->type() == QEvent::Polish && !m_wasPolished) {
        // Set before the hook, so wasPolished() is already true for whatever firstPolishEvent()
        // calls.
        m_wasPolished = true;
        firstPolishEvent();
    }
    // Presses, releases, drags out of the button and back, keyboard presses: whatever made
    // the pressed look change, the subclass hears of it once.
    if (isDown() != m_isHighlighted) {
        m_isHighlighted = isDown();
        highlight(m_isHighlighted);
    }
    return result;
}

QSize RoundedBackgroundButton::sizeHint() const
{
    // A 40 by 16 title with an 18 by 18 icon gives 40 + 18 + 4 = 62 by 18, and 78 by 26 with the
    // padding. The hint is never below 24 by 24.
    QSize content = fontMetrics().size(Qt::TextShowMnemonic, text());
    if (!icon().isNull())
        content = QSize(content.width() + iconSize().width() + (text().isEmpty() ? 0 : 4),
            std::max(content.height(), iconSize().height()));
    return (content + QSize(16, 8)).expandedTo(QSize(24, 24));
}

void RoundedBackgroundButton::paintLayer(QPainter &painter) const
{
    const bool hasBorder = m_layerBorderWidth > 0 && m_layerBorderColor.isValid() && m_layerBorderColor.alpha() > 0;
    if (!m_layerBackgroundColor.isValid() && !hasBorder)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // Like a layer's corner radius, never more than half of either side.
    const double radius = std::clamp(std::min({cornerRadius(), bounds.width() / 2, bounds.height() / 2}), 0.0, 1e9);
    // The radius has been cut to fit by now: 15 on a 30 by 20 button becomes 10, half the height.
    QPainterPath path;
    path.addRoundedRect(bounds, radius, radius);
    if (m_layerBackgroundColor.isValid())
        painter.fillPath(path, m_layerBackgroundColor);
    if (hasBorder) {
        // A layer's border lies inside its bounds.
        const double inset = m_layerBorderWidth / 2;
        // A pen is centred on its path, so moving the path in by half the border width keeps the
        // whole stroke inside the button. With a width of 2, an outer radius of 10 becomes 9, and
        // the two curves keep the same centre.
        const QRectF inner = bounds.adjusted(inset, inset, -inset, -inset);
        const double innerRadius = std::max(0.0, radius - inset);
        painter.setPen(QPen(m_layerBorderColor, m_layerBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, innerRadius, innerRadius);
    }
    painter.restore();
}

void RoundedBackgroundButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    paintLayer(painter);
    QStyleOptionButton option;
    option.initFrom(this);
    option.features = QStyleOptionButton::Flat;
    option.text = text();
    option.icon = icon();
    option.iconSize = iconSize();
    // initFrom() fills in the general widget state only; the pressed state has to be added for the
    // style.
    if (isDown())
        option.state |= QStyle::State_Sunken;
    // Only the label element is drawn, so the style puts no button frame over the painted
    // background.
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}
