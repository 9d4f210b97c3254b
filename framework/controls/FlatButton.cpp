/*
 * Draws a button whose background, border, icon, title and glow colours move between an off and an
 * on set. Mouse and key handlers feed beginPress and endPress, which flip m_on through setOn;
 * setOn starts the colour change and keeps a toggle's checked state in step. paintEvent then draws
 * the colours shown at that moment in the frames that framesFor works out. A change of m_on must
 * go through setOn, or the look and the checked state fall behind.
 */
#include "framework/controls/FlatButton.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Halves away from zero, as the layout rounds.
int r(double value)
{
    return int(std::round(value));
}

// SourceIn keeps the alpha of the image and replaces its colour, so only the shape survives. The
// work is done on a converted copy; the caller's image is unchanged.
QImage tinted(const QImage &image, const QColor &color)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRect(QPoint(0, 0), result.size()), color);
    return result;
}

QSize pointSize(const QImage &image)
{
    return image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize();
}

} // namespace

FlatButton::Frames FlatButton::framesFor(ImagePosition position, QSize bounds, QSize title, QSize icon)
{
    if (!icon.isValid())
        icon = QSize(0, 0);
    const int W = bounds.width();
    const int H = bounds.height();
    const int tw = title.width();
    const int th = title.height();
    const int iw = icon.width();
    const int ih = icon.height();
    // With ImageLeft, a 100 by 24 button, a 40 by 16 title and a 16 by 16 icon, s is r(44 / 3.0) =
    // 15: the icon starts at 15 and the title at 100 - 40 - 6 = 54, both at y 4.
    const int s = r((W - (tw + iw)) / 3.0);
    const int v = r((H - (th + ih)) / 3.0);
    // Without an icon the title is centred instead of being pushed to one side.
    if (icon.isEmpty())
        position = ImagePosition::NoImage;
    switch (position) {
    case ImagePosition::ImageLeft:
        return {QRect(s, r((H - ih) / 2.0), iw, ih), QRect(W - tw - 6, r((H - th) / 2.0), tw, th)};
    case ImagePosition::ImageRight: {
        const int x = W - iw - s;
        // The title fills the space up to 10 pixels short of the icon.
        return {QRect(x, r((H - ih) / 2.0), iw, ih), QRect(2, r((H - th) / 2.0), x - 12, th)};
    }
    case ImagePosition::ImageBelow:
        return {QRect(r((W - iw) / 2.0), H - v - ih, iw, ih), QRect(r((W - tw) / 2.0), 2, tw, th)};
    case ImagePosition::ImageAbove:
        return {QRect(r((W - iw) / 2.0), v, iw, ih), QRect(r((W - tw) / 2.0), H - th - 2, tw, th)};
    case ImagePosition::NoImage:
    case ImagePosition::ImageOnly:
    case ImagePosition::ImageOverlaps:
        break;
    }
    return {QRect(r((W - iw) / 2.0), r((H - ih) / 2.0), iw, ih), QRect(r((W - tw) / 2.0), r((H - th) / 2.0), tw, th)};
}

FlatButton::FlatButton(QWidget *parent)
    : RoundedBackgroundButton(parent)
{
    // Tab reaches the button, while a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setLayerBorderWidth(m_borderWidth);
    // A toggle checked from outside (assistive technology toggles without clicking) takes
    // that state and its look.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        if (isCheckable() && checked != m_on)
            setOn(checked);
    });
}

void FlatButton::setMomentary(bool momentary)
{
    m_momentary = momentary;
    // QAbstractButton ignores setChecked while it is not checkable, so this comes before the state
    // is copied over.
    setCheckable(!momentary);
    if (!momentary)
        setChecked(m_on);
    recolor();
}

void FlatButton::setOn(bool on)
{
    if (m_on == on)
        return;
    // Must change before setChecked below: its toggled signal runs the constructor's handler,
    // which stops because checked already equals m_on.
    m_on = on;
    animateColors(m_on);
    // Only a toggle's state lasts: a momentary press's on look is not a checked state.
    if (isCheckable())
        setChecked(on);
}

void FlatButton::nextCheckState()
{
    setOn(!m_on);
}

void FlatButton::setGlowRadius(double radius)
{
    // updateGlow first makes or drops the effect; recolor then moves the glow colour to that of
    // the present state.
    m_glowRadius = radius;
    updateGlow();
    recolor();
}

void FlatButton::setGlowOpacity(double opacity)
{
    m_glowOpacity = opacity;
    updateGlow();
    recolor();
}

void FlatButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

void FlatButton::setBorderWidth(double width)
{
    m_borderWidth = width;
    setLayerBorderWidth(width);
}

// Each setter moves the button towards the set of its current state, so a colour of the other set
// is stored and first seen at the next flip.
#define KIV_FLAT_COLOR_SETTER(Setter, member)                                                                          \
    void FlatButton::Setter(const QColor &color)                                                                       \
    {                                                                                                                  \
        member = color;                                                                                                \
        recolor();                                                                                                     \
    }
KIV_FLAT_COLOR_SETTER(setBorderColor, m_borderColor)
KIV_FLAT_COLOR_SETTER(setActiveBorderColor, m_activeBorderColor)
KIV_FLAT_COLOR_SETTER(setButtonColor, m_buttonColor)
KIV_FLAT_COLOR_SETTER(setActiveButtonColor, m_activeButtonColor)
KIV_FLAT_COLOR_SETTER(setIconColor, m_iconColor)
KIV_FLAT_COLOR_SETTER(setActiveIconColor, m_activeIconColor)
KIV_FLAT_COLOR_SETTER(setTextColor, m_textColor)
KIV_FLAT_COLOR_SETTER(setActiveTextColor, m_activeTextColor)
#undef KIV_FLAT_COLOR_SETTER

void FlatButton::setImage(const QImage &image)
{
    m_image = image;
    updateGeometry();
    update();
}

void FlatButton::setAlternateImage(const QImage &image)
{
    // No updateGeometry here: the size hint and the frames measure only the main image, and the
    // alternate one is scaled into the same frame.
    m_alternateImage = image;
    update();
}

void FlatButton::setImagePosition(ImagePosition position)
{
    m_imagePosition = position;
    updateGeometry();
    update();
}

void FlatButton::setTitleAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because paintEvent adds its own vertical centring.
    m_titleAlignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void FlatButton::setShownIconColor(const QColor &color)
{
    m_shownIconColor = color;
    update();
}

void FlatButton::setShownAlternateIconColor(const QColor &color)
{
    m_shownAlternateIconColor = color;
    update();
}

void FlatButton::setGlowColor(const QColor &color)
{
    m_glowColor = color;
    updateGlow();
}

void FlatButton::updateGlow()
{
    const bool glows = m_glowRadius > 0 && m_glowOpacity > 0;
    if (!glows) {
        if (m_glow)
            setGraphicsEffect(nullptr); // deletes it
        // The widget owns the effect, so the pointer must be cleared along with it; the next glow
        // then makes a new one.
        m_glow = nullptr;
        return;
    }
    if (!m_glow) {
        m_glow = new QGraphicsDropShadowEffect(this);
        m_glow->setOffset(0, 0);
        setGraphicsEffect(m_glow);
    }
    // A shadow's radius is about half the blur it spreads over.
    m_glow->setBlurRadius(m_glowRadius * 2);
    QColor shadow = m_glowColor.isValid() ? m_glowColor : QColor(Qt::transparent);
    // The opacity multiplies the colour's own alpha, so the glow fades along with the animation:
    // alpha 0.5 at opacity 0.8 gives 0.4.
    shadow.setAlphaF(float(shadow.alphaF() * std::clamp(m_glowOpacity, 0.0, 1.0)));
    m_glow->setColor(shadow);
}

// The duration follows the state being entered. The names given for the icon and glow colours
// match this class's properties, so renaming a property means changing its string here.
void FlatButton::animateColors(bool on)
{
    const double duration = on ? m_onDuration : m_offDuration;
    animateLayerColor(QByteArrayLiteral("layerBackgroundColor"), on ? m_activeButtonColor : m_buttonColor, duration);
    animateLayerColor(QByteArrayLiteral("layerBorderColor"), on ? m_activeBorderColor : m_borderColor, duration);
    // The title colour is not animated; it switches at once.
    m_shownTextColor = on ? m_activeTextColor : m_textColor;
    update();
    if (m_alternateImage.isNull()) {
        animateLayerColor(QByteArrayLiteral("shownIconColor"), on ? m_activeIconColor : m_iconColor, duration);
    } else {
        // With two icons, one fades to transparent while the other fades in.
        animateLayerColor(QByteArrayLiteral("shownIconColor"), on ? QColor(Qt::transparent) : m_iconColor, duration);
        animateLayerColor(QByteArrayLiteral("shownAlternateIconColor"),
            on ? m_activeIconColor : QColor(Qt::transparent), duration);
    }
    if (m_glowRadius > 0 && m_glowOpacity > 0)
        animateLayerColor(QByteArrayLiteral("glowColor"), on ? m_activeIconColor : QColor(Qt::transparent), duration);
}

void FlatButton::beginPress()
{
    m_mouseDown = true;
    // A flip, not a plain switch to on: a toggle that is on shows its off look while pressed.
    setOn(!m_on);
}

void FlatButton::endPress(bool inside)
{
    // After a drag out has ended the press, the release still arrives; it stops here and sends no
    // click.
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    if (!inside) {
        // Leaving the button takes back the press's flip and cancels the click.
        setOn(!m_on);
        return;
    }
    // A momentary button goes off, on, off and sends clicked(false); a toggle that was off stays
    // on and sends clicked(true).
    if (m_momentary)
        setOn(!m_on);
    // Sent by hand, since a handled press does not reach the base class; nextCheckState is not
    // run, so the state is not flipped a second time.
    Q_EMIT clicked(m_on);
}

void FlatButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        event->ignore();
        return;
    }
    beginPress();
    event->accept();
}

void FlatButton::mouseMoveEvent(QMouseEvent *event)
{
    // Ending the press here clears m_mouseDown, so moving back in finds nothing to resume.
    if (m_mouseDown && !rect().contains(event->position().toPoint()))
        endPress(false);
    event->accept();
}

void FlatButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    endPress(rect().contains(event->position().toPoint()));
    event->accept();
}

void FlatButton::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat()) {
        if (!m_mouseDown)
            beginPress();
        event->accept();
        return;
    }
    RoundedBackgroundButton::keyPressEvent(event);
}

void FlatButton::keyReleaseEvent(QKeyEvent *event)
{
    // A held key also sends auto-repeat releases; leaving them out makes the click wait for the
    // real one.
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !event->isAutoRepeat()) {
        endPress(true);
        event->accept();
        return;
    }
    RoundedBackgroundButton::keyReleaseEvent(event);
}

FlatButton::Frames FlatButton::frames() const
{
    return framesFor(m_imagePosition, size(), fontMetrics().size(Qt::TextSingleLine, text()), pointSize(m_image));
}

QSize FlatButton::sizeHint() const
{
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text());
    const QSize icon = pointSize(m_image);
    QSize content = title;
    if (!icon.isEmpty()) {
        if (m_imagePosition == ImagePosition::ImageAbove || m_imagePosition == ImagePosition::ImageBelow)
            content = QSize(std::max(title.width(), icon.width()), title.height() + icon.height() + 4);
        else
            content = QSize(title.width() + icon.width() + 12, std::max(title.height(), icon.height()));
    }
    // A 40 by 16 title beside a 16 by 16 icon makes 68 by 16, and 92 by 28 with the padding; an
    // empty button still gets 28 by 24.
    return (content + QSize(24, 12)).expandedTo(QSize(28, 24));
}

void FlatButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    paintLayer(painter);
    const Frames where = frames();
    const auto drawIcon = [&](const QImage &image, const QColor &color) {
        // Before the first colour change the shown colours are invalid, so no icon is drawn.
        if (image.isNull() || !color.isValid() || color.alpha() == 0)
            return;
        painter.drawImage(QRectF(where.icon), tinted(image, color));
    };
    drawIcon(m_image, m_shownIconColor);
    drawIcon(m_alternateImage, m_shownAlternateIconColor);
    if (!text().isEmpty() && m_shownTextColor.isValid()) {
        painter.setPen(m_shownTextColor);
        painter.setFont(font());
        painter.drawText(where.title, int(m_titleAlignment | Qt::AlignVCenter) | Qt::TextSingleLine, text());
    }
}
