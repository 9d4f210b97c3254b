/*
 * Paints a short-lived picture-and-text window and drives it through a fade-in, a wait and a
 * fade-out. The controller creates each window and passes showNotification a completion that
 * starts the waiting timer; when the timer fires, hideNotification fades the window out and closes
 * it, which also deletes it. One animation serves both fades and writes its value to the window
 * opacity. Text is measured by the same line-breaking helper for choosing the size and for
 * painting, so both agree on where lines break.
 */
#include "modules/KivUtilities/BottomNotification.h"

#include "platform/Compositing.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

namespace KivUtilities {

namespace {

constexpr double largestTextSize = 18.0;
constexpr double smallestTextSize = 9.0;
constexpr int imageFrame = 100;
constexpr int imageSize = 80;
constexpr int imagePaddingBelow = 8;
constexpr int spacing = 12;
constexpr int textSideInset = 12;
constexpr double translucentRadius = 19.0;

// The lines the text takes at this width; more than two means it does not fit.
QList<QTextLine> layOut(QTextLayout &layout, double width)
{
    QList<QTextLine> lines;
    QTextOption option(Qt::AlignHCenter);
    // Breaks at word boundaries where possible and inside a word otherwise, so a long word without
    // spaces still wraps.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width), lines.append(line);
    layout.endLayout();
    return lines;
}

bool fits(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    const QList<QTextLine> lines = layOut(layout, width);
    if (lines.size() > 2)
        return false;
    for (const QTextLine &line : lines) {
        // Catches a line that stays too wide even after wrapping; the half unit absorbs rounding
        // in the measured width.
        if (line.naturalTextWidth() > width + 0.5)
            return false;
    }
    return true;
}

} // namespace

BottomNotificationWindow::BottomNotificationWindow(
    const LocalizedText &text, const QIcon &image, BottomNotificationTimings timings)
    : QWidget(nullptr,
        Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_text(text.text())
    , m_image(image)
    , m_timings(timings)
    , m_fade(new QVariantAnimation(this))
    , m_translucent(platform::hasCompositor())
{
    setObjectName(QStringLiteral("bottomNotification"));
    setAccessibleName(m_text);
    // The window has no parent and nothing else deletes it, so closing it must free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
    } else {
        // Without compositing the corners would show black: cut them off instead.
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, sideLength, sideLength), translucentRadius, translucentRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    setFixedSize(sideLength, sideLength);
    if (QScreen *screen = mainScreen())
        setGeometry(placement(screen->geometry()));
    // Both fades reach the screen through this connection; showNotification and hideNotification
    // only set the range and duration.
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setWindowOpacity(value.toDouble());
    });
}

QScreen *BottomNotificationWindow::mainScreen()
{
    // focusWindow() knows only this application's windows, so while another program has the focus
    // the primary screen is used.
    if (QWindow *focus = QGuiApplication::focusWindow(); focus && focus->screen())
        return focus->screen();
    return QGuiApplication::primaryScreen();
}

QRect BottomNotificationWindow::placement(const QRect &screenGeometry)
{
    const int x = screenGeometry.left() + (screenGeometry.width() - sideLength) / 2;
    // Adds top and height because QRect::bottom() is one less than the true edge. On a 1920 by
    // 1080 screen at the origin, x is 860, the bottom edge is at 940 and the window's top at 740.
    const int bottom = screenGeometry.top() + screenGeometry.height() - yPosition;
    return QRect(x, bottom - sideLength, sideLength, sideLength);
}

void BottomNotificationWindow::showNotification(const std::function<void()> &completion)
{
    hide();
    // Opacity goes to zero before show(), so the window doesn't flash at full strength before the
    // first animation step.
    setWindowOpacity(0);
    show();
    m_fade->stop();
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // A duration of zero is raised to 1 ms, so the fade still runs as an animation.
    m_fade->setDuration(int(std::max<qint64>(m_timings.fadeIn.count(), 1)));
    m_fade->start();
    // Called synchronously, right after the fade starts, so a timer started here counts the
    // fade-in as part of its time.
    if (completion)
        completion();
}

void BottomNotificationWindow::hideNotification()
{
    m_fade->stop();
    // Starts from the present opacity, so hiding during an unfinished fade-in continues from there
    // without a jump to full strength.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(0.0);
    m_fade->setDuration(int(std::max<qint64>(m_timings.fadeOut.count(), 1)));
    // Connected only here, so the end of the fade-in doesn't close the window; the connection
    // drops itself after firing once.
    connect(m_fade, &QVariantAnimation::finished, this, [this] { close(); }, Qt::SingleShotConnection);
    m_fade->start();
}

QRectF BottomNotificationWindow::textRect() const
{
    return QRectF(textSideInset, 0, sideLength - 2 * textSideInset, sideLength);
}

double BottomNotificationWindow::textPointSize() const
{
    QFont font = this->font();
    // Tries 18, 17.5 and so on down to 9.5 and takes the first size that fits. Size 9 is returned
    // untested, so text may still need more than two lines there; paintEvent then elides it.
    for (double points = largestTextSize; points > smallestTextSize; points -= 0.5) {
        font.setPointSizeF(points);
        if (fits(m_text, font, textRect().width()))
            return points;
    }
    return smallestTextSize;
}

void BottomNotificationWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor plate = palette().color(QPalette::Window);
    plate.setAlpha(m_translucent ? 215 : 255);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(rect()), translucentRadius, translucentRadius);

    // The text's lines, at the size that lets two of them hold it, elided past the second.
    QFont font = this->font();
    font.setPointSizeF(textPointSize());
    const double width = textRect().width();
    QTextLayout layout(m_text, font);
    QList<QTextLine> lines = layOut(layout, width);
    const QFontMetricsF metrics(font);
    QStringList shown;
    // Keeps at most two lines; trimming removes the blank left at a wrap point, which would push
    // centred text off centre.
    for (qsizetype i = 0; i < std::min<qsizetype>(lines.size(), 2); ++i)
        shown.append(m_text.mid(lines[i].textStart(), lines[i].textLength()).trimmed());
    if (lines.size() > 2 || (!shown.isEmpty() && metrics.horizontalAdvance(shown.last()) > width)) {
        // Takes everything from the start of the last shown line to the end of the text, so the
        // ellipsis stands for all that was dropped. With four lines this begins at the second;
        // with a single overwide line, at the first.
        const QString rest = m_text.mid(lines[std::min<qsizetype>(lines.size(), 2) - 1].textStart()).trimmed();
        shown.last() = metrics.elidedText(rest, Qt::ElideRight, width);
    }
    const double textHeight = shown.size() * metrics.lineSpacing();

    // Centred column: the image in its frame with padding below, the spacing, the text.
    const double columnHeight = imageFrame + imagePaddingBelow + spacing + textHeight;
    // With a line spacing of 20 and two lines, the column is 100 + 8 + 12 + 40 = 160 high, so it
    // starts 20 below the window's top.
    const double top = (sideLength - columnHeight) / 2;
    const QRectF frame((sideLength - imageFrame) / 2.0, top, imageFrame, imageFrame);
    const QPixmap pixmap = m_image.pixmap(QSize(imageSize, imageSize), devicePixelRatioF());
    if (!pixmap.isNull()) {
        // The size in device-independent units keeps a high-density pixmap from being drawn too
        // large: 160 pixels at ratio 2 cover 80. An icon that yields a smaller pixmap is centred
        // in the frame, not stretched.
        const QSizeF pixmapSize = pixmap.deviceIndependentSize();
        painter.drawPixmap(QRectF(frame.center() - QPointF(pixmapSize.width() / 2, pixmapSize.height() / 2), pixmapSize),
            pixmap, QRectF(pixmap.rect()));
    }
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    double y = frame.bottom() + imagePaddingBelow + spacing;
    for (const QString &line : shown) {
        painter.drawText(QRectF(textRect().left(), y, width, metrics.lineSpacing()), Qt::AlignCenter, line);
        y += metrics.lineSpacing();
    }
}

BottomNotificationController &BottomNotificationController::shared()
{
    static BottomNotificationController controller;
    return controller;
}

void BottomNotificationController::show(const LocalizedText &text, const QIcon &image)
{
    // The pointer is a QPointer, so it is null once the previous window has closed and deleted
    // itself.
    if (m_window)
        m_window->close();
    auto *window = new BottomNotificationWindow(text, image, m_timings);
    m_window = window;
    const auto visibleFor = m_timings.visibleFor;
    window->showNotification([window, visibleFor] {
        // The window is the timer's context object: if a newer notification closes and deletes it
        // first, the timer never calls into it. With the default timings the fade-out starts 1000
        // ms after the fade-in began and ends at about 1800 ms.
        QTimer::singleShot(visibleFor, window, [window] { window->hideNotification(); });
    });
}

} // namespace KivUtilities
