/*
 * Supplies the labels, button styling and small painted widgets that the introduction's pages and
 * bar are made of. The labels fix their font, alignment and colour at construction. The painted
 * widgets hold a little state, such as a picture or a value, and work out their geometry from it
 * at each paint. Where that state can change, the setter asks for a repaint.
 */
#include "modules/KivIntroduction/IntroductionViews.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace KivIntroduction {

namespace {
QFont systemFont(int pointSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    // The 56 of a title becomes 42 points, which is 56 pixels at 96 dpi.
    font.setPointSizeF(pointSize * 0.75); // points of the design are pixels at 96 dpi
    font.setWeight(weight);
    return font;
}

// Replaces the colour's alpha instead of multiplying it, so transparency already in the colour is
// lost.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}
} // namespace

QString moduleText(const char *text)
{
    return QCoreApplication::translate("KivIntroduction", text);
}

// The font grows from its present size, so this should run once for a button: 10 points become 14,
// and a second call would make them 19.6.
void styleLargeButton(QAbstractButton *button, bool prominent)
{
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    button->setFont(font);
    button->setMinimumSize(140, 40);
    if (prominent) {
        // A disabled button keeps the plain look, so that it reads as disabled.
        QPalette palette = button->palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
            palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
        }
        button->setPalette(palette);
    }
}

TitleView::TitleView(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("titleView"));
    // Without this QLabel would guess the format, and a text that looks like markup would be
    // rendered as such.
    setTextFormat(Qt::PlainText);
    setFont(systemFont(size, QFont::Bold));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

SubtitleView::SubtitleView(const QString &text, Qt::Alignment alignment, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(QStringLiteral("subtitleView"));
    setTextFormat(Qt::PlainText);
    setFont(systemFont(size, QFont::Normal));
    setWordWrap(true);
    // Callers pass the horizontal part. Top alignment keeps the first line just below the heading
    // when the label is taller than its text.
    setAlignment(alignment | Qt::AlignTop);
    setContentsMargins(0, 16, 0, 0);
    QPalette palette = this->palette();
    // The faded colour is worked out from the palette at construction and then set as the label's
    // own.
    palette.setColor(QPalette::WindowText, withAlpha(palette.color(QPalette::WindowText), 0.62));
    setPalette(palette);
}

AdditionalInfoView::AdditionalInfoView(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(systemFont(size, QFont::Normal));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, withAlpha(palette.color(QPalette::WindowText), 0.42));
    setPalette(palette);
}

// The wrapper becomes the content's parent. Without a parent argument the wrapper itself is left
// for the caller to own.
QWidget *verticallyCentered(QWidget *content, QWidget *parent)
{
    auto *wrapper = new QWidget(parent);
    auto *layout = new QVBoxLayout(wrapper);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return wrapper;
}

AppIcon::AppIcon(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appIcon"));
}

void AppIcon::paintEvent(QPaintEvent *)
{
    // The largest centred square: a widget of 200 by 100 gives a side of 100 starting at x 50.
    const int side = qMin(width(), height());
    const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The application's own icon; a program that set none shows the desktop's generic one.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    icon.paint(&painter, square);
}

ScaledImageView::ScaledImageView(const QPixmap &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize ScaledImageView::sizeHint() const
{
    // The size in device-independent pixels, so an image with a pixel ratio of 2 asks for half its
    // pixel width and height.
    return m_image.isNull() ? QSize(0, 0) : m_image.deviceIndependentSize().toSize();
}

int ScaledImageView::heightForWidth(int width) const
{
    // Multiplying first keeps the precision of the whole-number division: a 400 by 300 image at
    // width 200 gives 150. A null image has width 0 and must not reach the division.
    return m_image.width() > 0 ? width * m_image.height() / m_image.width() : 0;
}

void ScaledImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    // A 400 by 300 image in a 200 by 200 widget is fitted to 200 by 150 and drawn 25 from the top.
    // Small images are enlarged in the same way.
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, m_image);
}

ProgressCircle::ProgressCircle(int diameter, QWidget *parent)
    : QWidget(parent)
    , m_diameter(diameter)
{
    setFixedSize(diameter, diameter);
}

void ProgressCircle::setValue(double value)
{
    // Values outside the range are clamped, so 1.2 shows as a full ring.
    m_value = qBound(0.0, value, 1.0);
    update();
}

// Switches between the value ring and a turning arc. The value is kept meanwhile, so the ring
// comes back as last set.
void ProgressCircle::setIndeterminate(bool indeterminate)
{
    // A repeated call must stop here, or a second animation would start and the pointer to the
    // first would be lost.
    if (m_indeterminate == indeterminate)
        return;
    m_indeterminate = indeterminate;
    if (indeterminate) {
        // The turning arc is an animation of its own: it says work goes on, nothing waits on it.
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0);
        m_spin->setEndValue(360);
        m_spin->setDuration(900);
        // A loop count of -1 repeats without end, until the animation is deleted below.
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &angle) {
            m_angle = angle.toInt();
            update();
        });
        m_spin->start();
    } else {
        delete m_spin;
        m_spin = nullptr;
    }
    update();
}

void ProgressCircle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = qMax(2.0, m_diameter / 10.0);
    // A pen draws half its width on either side of the path, so the ring is inset by that half to
    // stay inside the widget. A diameter of 18 gives a line of 2 and a ring 16 across.
    const QRectF ring = QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2);
    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.15f);
    painter.setPen(QPen(track, line));
    painter.drawEllipse(ring);
    painter.setPen(QPen(palette().color(QPalette::Highlight), line, Qt::SolidLine, Qt::RoundCap));
    // Arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock, so 90 is
    // the top and negative spans run clockwise. A value of 0.25 spans -1440, a quarter turn from
    // the top. The turning arc is 100 degrees long, and at 0 just the track shows.
    if (m_indeterminate)
        painter.drawArc(ring, (90 - m_angle) * 16, -100 * 16);
    else if (m_value > 0)
        painter.drawArc(ring, 90 * 16, int(-m_value * 360 * 16));
}

CheckmarkView::CheckmarkView(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
}

void CheckmarkView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The points are fractions of the size, so the mark scales as a whole: at 100 it runs from
    // (18, 54) through (42, 76) to (84, 26).
    const double s = m_size;
    QPainterPath path;
    path.moveTo(s * 0.18, s * 0.54);
    path.lineTo(s * 0.42, s * 0.76);
    path.lineTo(s * 0.84, s * 0.26);
    painter.setPen(QPen(QColor(0x34, 0xc7, 0x59), s * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

} // namespace KivIntroduction
