/*
 * Paints push buttons from one base colour. A KivButtonStyle holds the colours and derives
 * padding, radius and font from its look; the free colour functions work out the released and
 * pressed gradients. KivStyledButton blends the two by m_pressAmount, which a short animation
 * moves on press and release. Painting derives its colours anew from the style, so a changed value
 * needs update(), and updateGeometry() too when the size depends on it.
 */
#include "modules/KivApp/KivButtonStyle.h"

#include "modules/KivApp/ModuleResources.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPropertyAnimation>
#include <QStyleOptionButton>

namespace KivApp {

namespace {

constexpr int shadowOffset = 1;
constexpr int iconSpacing = 6;

QColor mix(const QColor &from, const QColor &to, qreal amount)
{
    const auto channel = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
        channel(from.alpha(), to.alpha()));
}

} // namespace

KivButtonStyle::KivButtonStyle(QColor baseColor, QColor baseTextColor, Look look)
    : baseColor(std::move(baseColor))
    , baseTextColor(std::move(baseTextColor))
    , look(look)
{
}

// The look stays at its default, standard. Palette and named colours are read once, here, so a
// style made before the palette changes keeps its old colours until it is built again.
KivButtonStyle::KivButtonStyle(ColorStyle colorStyle)
{
    const QPalette palette = QGuiApplication::palette();
    switch (colorStyle) {
    case ColorStyle::regular:
        baseColor = namedColor(QStringLiteral("Button Color Regular"));
        baseTextColor = palette.color(QPalette::ButtonText);
        break;
    case ColorStyle::accentColor:
        baseColor = palette.color(QPalette::Highlight);
        baseTextColor = Qt::white;
        break;
    case ColorStyle::semiTransparent:
        baseColor = namedColor(QStringLiteral("Button Color Semi Transparent"));
        baseTextColor = palette.color(QPalette::ButtonText);
        // The shadow is filled beneath the whole body, so it would show through a translucent
        // fill.
        allowShadow = false;
        break;
    }
}

QMargins KivButtonStyle::padding() const
{
    return look == Look::standard ? QMargins(14, 8, 14, 8) : QMargins(12, 6, 12, 6);
}

int KivButtonStyle::cornerRadius() const
{
    return look == Look::standard ? 9 : 13;
}

QFont KivButtonStyle::font(QFont base) const
{
    base.setPixelSize(look == Look::standard ? 13 : 11);
    base.setWeight(look == Look::standard ? QFont::Medium : QFont::Bold);
    return base;
}

// The target colour carries the same alpha, so only red, green and blue move. A grey of 200
// darkens to 164, while a grey of 35, below the threshold, lifts to 101.
QColor pressedColor(const QColor &color)
{
    // Darker, except where nothing is darker: a near-black colour (text, mostly) greys instead.
    QColor pressed = color.lightness() < 40 ? mix(color, QColor(255, 255, 255, color.alpha()), 0.3)
                                            : mix(color, QColor(0, 0, 0, color.alpha()), 0.18);
    pressed.setAlpha(color.alpha());
    return pressed;
}

QColor highlightedColor(const QColor &color, qreal level)
{
    QColor light = mix(color, QColor(255, 255, 255, color.alpha()), level);
    light.setAlpha(color.alpha());
    return light;
}

// The pressed effect is applied to each end separately, after the lightening. For a base grey of
// 155 the released pair is 165 over 155 and the pressed pair 135 over 127.
std::pair<QColor, QColor> buttonBackgroundGradient(bool isPressed, const QColor &baseColor, bool isForcePressed)
{
    const QColor top = highlightedColor(baseColor, 0.1);
    if (!isPressed && !isForcePressed)
        return {top, baseColor};
    return {pressedColor(top), pressedColor(baseColor)};
}

KivStyledButton::KivStyledButton(const QString &text, KivButtonStyle style, QWidget *parent)
    : QPushButton(text, parent)
    , m_style(std::move(style))
{
    setFont(m_style.font(font()));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QAbstractButton::released, this, [this] { animatePress(false); });
}

// The style is stored first because font and size hint are derived from it. The look changes both,
// so the layout has to ask for the size again.
void KivStyledButton::setButtonStyle(const KivButtonStyle &style)
{
    m_style = style;
    setFont(m_style.font(font()));
    updateGeometry();
    update();
}

void KivStyledButton::setContentAlignment(Qt::Alignment alignment)
{
    m_contentAlignment = alignment;
    update();
}

void KivStyledButton::setPressAmount(qreal amount)
{
    m_pressAmount = amount;
    update();
}

// No start value is set, so the fade begins at the current pressAmount: a release halfway through
// a press turns back from there without a jump.
void KivStyledButton::animatePress(bool pressed)
{
    auto *fade = new QPropertyAnimation(this, "pressAmount", this);
    fade->setDuration(100);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setEndValue(pressed ? 1.0 : 0.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// With isForcePressed both pairs are the pressed one, so m_pressAmount then has no effect on the
// fill.
std::pair<QColor, QColor> KivStyledButton::currentGradient() const
{
    const auto released = buttonBackgroundGradient(false, m_style.baseColor, m_style.isForcePressed);
    const auto pressed = buttonBackgroundGradient(true, m_style.baseColor, m_style.isForcePressed);
    return {mix(released.first, pressed.first, m_pressAmount), mix(released.second, pressed.second, m_pressAmount)};
}

// Follows m_pressAmount but not isForcePressed. Only the text shows the disabled state here; the
// gradient stays as it is.
QColor KivStyledButton::currentTextColor() const
{
    QColor text = mix(m_style.baseTextColor, pressedColor(m_style.baseTextColor), m_pressAmount);
    if (!isEnabled())
        text.setAlphaF(text.alphaF() * 0.45);
    return text;
}

// Must agree with the geometry in paintEvent(). A standard button with a shadow, a 40 px text and
// a 16 px line height asks for 40 + 2 + 28 = 70 by 16 + 16 + 1 = 33.
QSize KivStyledButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // A pixel either side for the rounding of fractional advances, so nothing is cut.
    int width = metrics.horizontalAdvance(text()) + 2;
    int height = metrics.height();
    if (!icon().isNull()) {
        width += iconSize().width() + (text().isEmpty() ? 0 : iconSpacing);
        height = std::max(height, iconSize().height());
    }
    const QMargins padding = m_style.padding();
    return {width + padding.left() + padding.right(),
        height + padding.top() + padding.bottom() + (m_style.drawsShadow() ? shadowOffset : 0)};
}

QSize KivStyledButton::minimumSizeHint() const
{
    return sizeHint();
}

void KivStyledButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge inside the widget. With a shadow the bottom
    // gives up one pixel more, the one sizeHint() added.
    QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, m_style.drawsShadow() ? -0.5 - shadowOffset : -0.5);
    const qreal radius = m_style.cornerRadius();
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);

    if (m_style.drawsShadow())
        painter.fillPath(shape.translated(0, shadowOffset), QColor(0, 0, 0, 51));
    const auto [top, bottom] = currentGradient();
    QLinearGradient gradient(body.topLeft(), body.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillPath(shape, gradient);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawPath(shape);
    }

    const QMargins padding = m_style.padding();
    // toAlignedRect() rounds outward and so undoes the half-pixel inset: a 70 x 33 button with a
    // shadow gives 70 x 32, less the padding 42 x 16, which is the room sizeHint() counted.
    const QRect content = body.toAlignedRect().marginsRemoved(padding);
    const QFontMetrics metrics(font());
    const int textWidth = std::min(metrics.horizontalAdvance(text()), content.width());
    const bool hasIcon = !icon().isNull();
    const int total = textWidth + (hasIcon ? iconSize().width() + (text().isEmpty() ? 0 : iconSpacing) : 0);
    // Any alignment without AlignLeft is centred. Since textWidth is capped at the content's
    // width, a long text starts at the left edge and is elided below.
    int x = m_contentAlignment.testFlag(Qt::AlignLeft) ? content.left() : content.left() + (content.width() - total) / 2;
    if (hasIcon) {
        const QRect iconRect(QPoint(x, content.center().y() - iconSize().height() / 2), iconSize());
        icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        x += iconSize().width() + iconSpacing;
    }
    painter.setPen(currentTextColor());
    painter.setFont(font());
    // QRect::right() is the last pixel inside the rectangle, hence the + 1.
    const QRect textRect(x, content.top(), content.right() - x + 1, content.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
}

} // namespace KivApp
