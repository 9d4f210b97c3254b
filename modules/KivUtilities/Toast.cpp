/*
 * Carries a request for a toast from any caller to the hosts that draw it. ToastController packs
 * the request into a map, ToastNotifications emits it, and each connected ToastHost unpacks it and
 * shows it in the one ToastView it reuses. Within a host, m_isVisible gives the direction of the
 * animation and m_isTransitioning marks the gap between a replaced toast and its successor. A
 * single animation value drives both position and opacity through place, and the hide timer ends
 * the display time.
 */
#include "modules/KivUtilities/Toast.h"

#include "framework/foundation/StringEnum.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace KivUtilities {

namespace {

constexpr int outerBottomInset = 20;
constexpr int outerSideInset = 16;

} // namespace

ToastNotifications &ToastNotifications::center()
{
    // Allocated once and never deleted, so it still exists while other static objects are being
    // destroyed.
    static ToastNotifications *notifications = new ToastNotifications;
    return *notifications;
}

ToastController &ToastController::shared()
{
    static ToastController controller;
    return controller;
}

void ToastController::show(const LocalizedText &message, const QString &symbol, ToastPosition position)
{
    ToastNotifications::center().post({
        {QStringLiteral("message"), QVariant::fromValue(message)},
        {QStringLiteral("symbol"), symbol},
        {QStringLiteral("position"), rawValue(position)},
    });
}

ToastView::ToastView(const LocalizedText &message, const std::optional<QString> &symbol, QWidget *parent)
    : QFrame(parent)
    , m_symbol(new QLabel(this))
    , m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("toastView"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(m_symbol, 0, Qt::AlignVCenter);
    layout->addWidget(m_message, 1, Qt::AlignVCenter);
    // Messages may come from anywhere: never read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    QFont font = m_message->font();
    font.setWeight(QFont::DemiBold);
    m_message->setFont(font);
    setContent(message, symbol);
}

void ToastView::setContent(const LocalizedText &message, const std::optional<QString> &symbol)
{
    m_message->setText(message.text());
    setAccessibleName(message.text());
    const QIcon icon = symbol && !symbol->isEmpty() ? QIcon::fromTheme(*symbol) : QIcon();
    const int extent = m_message->fontMetrics().height();
    // The view is reused, so a missing icon must clear the earlier pixmap and hide its label.
    m_symbol->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(extent, extent));
    m_symbol->setVisible(!icon.isNull());
    adjustSize();
}

int ToastView::preferredWidth() const
{
    const QMargins margins = layout()->contentsMargins();
    int width = margins.left() + margins.right() + m_message->fontMetrics().horizontalAdvance(m_message->text()) + 4;
    // isHidden tells whether the label itself was hidden; isVisible would also be false while the
    // whole toast is off screen, and the width would come out too small.
    if (!m_symbol->isHidden())
        width += m_symbol->sizeHint().width() + layout()->spacing();
    return width;
}

QString ToastView::messageText() const
{
    return m_message->text();
}

bool ToastView::showsSymbol() const
{
    return !m_symbol->isHidden();
}

void ToastView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bottom inset leaves room for the shadow: in a view 40 high the plate ends at 37.5 and
    // the lower shadow at 39.5. The half pixels let the one-pixel outline fall on whole pixels.
    const QRectF plate = QRectF(rect()).adjusted(1.5, 0.5, -1.5, -2.5);
    const qreal radius = std::min(plate.height() / 2, 18.0);
    // A soft shadow below, then a plate a shade away from the window's own colour.
    painter.setPen(Qt::NoPen);
    for (int step = 1; step <= 2; ++step) {
        painter.setBrush(QColor(0, 0, 0, 22));
        painter.drawRoundedRect(plate.translated(0, step), radius, radius);
    }
    const QColor window = palette().color(QPalette::Window);
    QColor fill = window.lightness() > 128 ? window.lighter(106) : window.lighter(135);
    fill.setAlpha(240);
    painter.setBrush(fill);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlpha(45);
    painter.setPen(QPen(edge, 1));
    painter.drawRoundedRect(plate, radius, radius);
}

ToastHost::ToastHost(QWidget *content, ToastTimings timings)
    : QWidget(content)
    , m_timings(timings)
    , m_view(new ToastView({}, {}, this))
    , m_animation(new QVariantAnimation(this))
    , m_hideTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("toastHost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(content->rect());
    content->installEventFilter(this);
    m_view->hide();
    auto *opacity = new QGraphicsOpacityEffect(m_view);
    opacity->setOpacity(0);
    m_view->setGraphicsEffect(opacity);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        place(value.toDouble());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The animation also finishes after fading in; only the end of a fade-out may hide the
        // view.
        if (!m_isVisible) {
            m_view->hide();
            Q_EMIT toastHidden();
        }
    });
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { setToastVisible(false, m_timings.showAnimation); });
    connect(&ToastNotifications::center(), &ToastNotifications::showToastNotification, this,
        &ToastHost::handleToastNotification);
    raise();
    // A child added to a parent that is already shown stays hidden until it is shown itself.
    QWidget::show();
}

ToastHost *withToasts(QWidget *content, ToastTimings timings)
{
    return new ToastHost(content, timings);
}

void ToastHost::handleToastNotification(const QVariantMap &userInfo)
{
    const QVariant message = userInfo.value(QStringLiteral("message"));
    if (message.metaType() != QMetaType::fromType<LocalizedText>())
        return;
    const QVariant symbolValue = userInfo.value(QStringLiteral("symbol"));
    std::optional<QString> symbol;
    if (symbolValue.typeId() == QMetaType::QString)
        symbol = symbolValue.toString();
    const QVariant positionValue = userInfo.value(QStringLiteral("position"));
    const QString positionText = positionValue.typeId() == QMetaType::QString ? positionValue.toString() : QString();
    ToastPosition position = ToastPosition::Bottom;
    if (positionText == QLatin1String("top"))
        position = ToastPosition::Top;
    else if (positionText == QLatin1String("center"))
        position = ToastPosition::Center;
    showToast(message.value<LocalizedText>(), symbol, position);
}

void ToastHost::showToast(const LocalizedText &message, const std::optional<QString> &symbol, ToastPosition position)
{
    // A toast that is replaced is hidden below, at once, not at the end of its time.
    m_hideTimer->stop();
    // Checked before m_isVisible, which is already false during the gap: otherwise a request
    // arriving then would appear at once. With the default 150 ms delay, a replacement asked for
    // at 0 ms and another at 50 ms lead to the later message alone at 150 ms.
    if (m_isTransitioning) {
        m_pendingMessage = message;
        m_pendingSymbol = symbol;
        m_pendingPosition = position;
        return;
    }
    if (!m_isVisible) {
        present(message, symbol, position);
        return;
    }
    m_isTransitioning = true;
    setToastVisible(false, m_timings.fastHideAnimation);
    // By default the quick fade takes 120 ms, so the old toast is gone before the new text is set
    // at 150 ms. Passing this as the context drops the call when the host is destroyed.
    QTimer::singleShot(m_timings.replacementDelay, this, [this, message, symbol, position] {
        const LocalizedText chosenMessage = m_pendingMessage.value_or(message);
        const std::optional<QString> chosenSymbol = m_pendingSymbol ? m_pendingSymbol : symbol;
        const ToastPosition chosenPosition = m_pendingPosition.value_or(position);
        m_pendingMessage.reset();
        m_pendingSymbol.reset();
        m_pendingPosition.reset();
        present(chosenMessage, chosenSymbol, chosenPosition);
        m_isTransitioning = false;
    });
}

void ToastHost::present(const LocalizedText &message, const std::optional<QString> &symbol, ToastPosition position)
{
    m_isTransitioning = false;
    // Content and position are set before the animation starts, because place measures the view
    // and reads the position. The display time starts with the fade-in, so the default 2200 ms
    // include its 400 ms.
    m_currentMessage = message;
    m_currentSymbol = symbol;
    m_currentPosition = position;
    m_view->setContent(message, symbol);
    setToastVisible(true, m_timings.showAnimation);
    m_hideTimer->start(m_timings.displayDuration);
    Q_EMIT toastShown(m_view->messageText());
}

void ToastHost::reset()
{
    // An active timer means a toast in its display time; a toast already fading out needs no
    // second hide.
    if (m_hideTimer->isActive()) {
        m_hideTimer->stop();
        setToastVisible(false, m_timings.showAnimation);
    }
    m_isTransitioning = false;
    m_pendingMessage.reset();
    m_pendingSymbol.reset();
    m_pendingPosition.reset();
}

void ToastHost::setToastVisible(bool visible, std::chrono::milliseconds animation)
{
    if (m_isVisible == visible)
        return;
    m_isVisible = visible;
    // Read before stop, which ends the Running state. Reversing a running fade starts where it
    // stands: a toast hidden at 0.6 goes from 0.6 to 0 instead of jumping to 1 first.
    const double from = m_animation->state() == QAbstractAnimation::Running ? m_animation->currentValue().toDouble()
                                                                             : (visible ? 0.0 : 1.0);
    m_animation->stop();
    m_animation->setStartValue(from);
    m_animation->setEndValue(visible ? 1.0 : 0.0);
    m_animation->setEasingCurve(visible ? QEasingCurve::OutBack : QEasingCurve::OutCubic);
    m_animation->setDuration(int(std::max<qint64>(animation.count(), 1)));
    if (visible) {
        raise();
        m_view->show();
    }
    // The view may still hold the previous toast's geometry, so it is put at the starting point
    // before the animation runs.
    place(from);
    m_animation->start();
}

QRect ToastHost::restingGeometry() const
{
    // As wide as the message on one line, wrapped only where the content is narrower.
    const int width = std::min(m_view->preferredWidth(), std::max(rect().width() - 2 * outerSideInset, 1));
    const int height = m_view->heightForWidth(width) > 0 ? m_view->heightForWidth(width) : m_view->sizeHint().height();
    const int x = (rect().width() - width) / 2;
    // In a host 400 high a toast 40 high gets y = 340 at the bottom and 170 in the centre, 10
    // above the true middle because the bottom inset is counted there too.
    int y = rect().height() - height - outerBottomInset;
    if (m_currentPosition == ToastPosition::Top)
        y = 0;
    else if (m_currentPosition == ToastPosition::Center)
        y = (rect().height() - height - outerBottomInset) / 2;
    return QRect(x, y, width, height);
}

// progress 0 is out of sight, 1 at rest: a fade, and from the top or bottom edge a slide.
void ToastHost::place(double progress)
{
    QRect geometry = restingGeometry();
    // The show curve overshoots 1, so slide may go slightly negative and carry the toast past its
    // rest, while opacity is clamped to 1. At progress 0 a bottom toast 40 high is shifted by 60,
    // which puts its top on the host's lower edge.
    const double slide = 1.0 - std::clamp(progress, 0.0, 1.2);
    if (m_currentPosition == ToastPosition::Top)
        geometry.translate(0, -int(slide * geometry.height()));
    else if (m_currentPosition != ToastPosition::Center)
        geometry.translate(0, int(slide * (geometry.height() + outerBottomInset)));
    m_view->setGeometry(geometry);
    if (auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(m_view->graphicsEffect()))
        opacity->setOpacity(std::clamp(progress, 0.0, 1.0));
}

bool ToastHost::eventFilter(QObject *watched, QEvent *event)
{
    // The raise below waits for the event loop because ChildAdded can arrive while the child is
    // still being constructed.
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            if (m_view->isVisible())
                place(m_isVisible ? 1.0 : 0.0);
        } else if (event->type() == QEvent::Hide) {
            reset();
        } else if (event->type() == QEvent::ChildAdded) {
            // Stay above the content's own children.
            QTimer::singleShot(0, this, [this] { raise(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace KivUtilities
