#include "app/search/window/SearchWindow.h"

#include "platform/Compositing.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSizeGrip>
#include <QStyleHints>
#include <QVBoxLayout>
#include <QWindow>

SearchWindow::SearchWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("searchWindow"));
    setWindowTitle(tr("Quillary Search"));
    setAccessibleName(tr("Quillary Search"));
    setComposited(platform::hasCompositor());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_sizeGrip = new QSizeGrip(this);
    m_sizeGrip->setObjectName(QStringLiteral("sizeGrip"));
    m_sizeGrip->setAccessibleName(tr("Resize"));
    m_sizeGrip->resize(m_sizeGrip->sizeHint());
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &SearchWindow::followFocusWindow);
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::setComposited(bool composited)
{
    // With a compositor the pages draw the rounded panel and the corners outside it show
    // what is behind; without one those corners would be black, so the window is opaque
    // and the pages fill it square.
    setAttribute(Qt::WA_TranslucentBackground, composited);
    setAttribute(Qt::WA_NoSystemBackground, composited);
    if (m_content)
        m_content->update();
}

bool SearchWindow::isComposited() const
{
    return testAttribute(Qt::WA_TranslucentBackground);
}

void SearchWindow::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
    // Over the content, in the corner.
    m_sizeGrip->raise();
}

void SearchWindow::addDragArea(QWidget *area)
{
    if (area)
        area->installEventFilter(this);
}

bool SearchWindow::isFloating() const
{
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SearchWindow::setFloating(bool floating)
{
    if (floating == isFloating())
        return;
    // Told to the window system as a change of state (_NET_WM_STATE_ABOVE on X11) of the
    // window as it is: QWidget::setWindowFlags would hide it and show it anew.
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, floating);
    overrideWindowFlags(flags);
    if (QWindow *handle = windowHandle())
        handle->setFlags(flags);
}

void SearchWindow::followFocusWindow(QWindow *focus)
{
    // No window of ours has the keyboard (another program is active, over which the window
    // floats), or this one or one that stands for it (a menu, an alert of its own) has it.
    bool floats = focus == nullptr;
    for (const QWindow *window = focus; window && !floats; window = window->transientParent())
        floats = window == windowHandle();
    if (floats) {
        setFloating(true);
        return;
    }
    setFloating(false);
    // Some window managers put a window that leaves the layer above at the top of the normal
    // one: the window that has the keyboard goes back over it.
    if (isVisible())
        focus->raise();
}

bool SearchWindow::isFadingOut() const
{
    return m_fadingOut;
}

void SearchWindow::animateOpacity(qreal to)
{
    m_fade->stop();
    m_fade->setDuration(int(m_fadeDuration.count()));
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(to);
    m_fade->start();
}

void SearchWindow::present(const std::optional<QRect> &frame)
{
    // Drops a fade-out under way, and with it the hiding that would follow.
    ++m_fadeGeneration;
    m_fadingOut = false;
    m_fade->disconnect(this);
    if (frame)
        setGeometry(*frame);
    // Asked for: over every window, ours too, until another window of ours is active.
    setFloating(true);
    show();
    raise();
    activateWindow();
    animateOpacity(1.0);
}

void SearchWindow::fadeOut(std::function<void()> completion)
{
    const quint64 generation = ++m_fadeGeneration;
    m_fadingOut = true;
    m_fade->disconnect(this);
    connect(m_fade, &QPropertyAnimation::finished, this, [this, generation, completion = std::move(completion)] {
        if (generation != m_fadeGeneration)
            return;
        m_fadingOut = false;
        if (completion)
            completion();
    });
    animateOpacity(0.0);
}

void SearchWindow::hideNow()
{
    ++m_fadeGeneration;
    m_fadingOut = false;
    m_fade->stop();
    m_fade->disconnect(this);
    m_dragging = false;
    m_pressPosition.reset();
    hide();
}

bool SearchWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        Q_EMIT activated();
    return QWidget::event(event);
}

void SearchWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    Q_EMIT frameChanged();
}

void SearchWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Inside the rounded corner.
    m_sizeGrip->move(width() - m_sizeGrip->width() - 3, height() - m_sizeGrip->height() - 3);
    Q_EMIT frameChanged();
}

void SearchWindow::beginPress(const QPointF &globalPosition)
{
    m_pressPosition = globalPosition;
    m_pressFrameOrigin = pos();
    m_dragging = false;
}

bool SearchWindow::continueDrag(const QPointF &globalPosition)
{
    if (!m_pressPosition)
        return false;
    const QPointF moved = globalPosition - *m_pressPosition;
    if (!m_dragging) {
        if (moved.manhattanLength() < QApplication::styleHints()->startDragDistance())
            return false;
        m_dragging = true;
        // A Wayland client cannot place its windows: the compositor takes the drag from here.
        // Elsewhere the window follows the pointer itself, which every X11 window manager
        // allows (their move protocol is not answered alike by all of them).
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            if (QWindow *handle = windowHandle(); handle && handle->startSystemMove()) {
                m_pressPosition.reset();
                return true;
            }
        }
    }
    move(m_pressFrameOrigin + moved.toPoint());
    return true;
}

bool SearchWindow::endPress()
{
    const bool dragged = m_dragging;
    m_pressPosition.reset();
    m_dragging = false;
    return dragged;
}

void SearchWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Taken, so the moves that follow come here.
    beginPress(event->globalPosition());
    event->accept();
}

void SearchWindow::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && continueDrag(event->globalPosition()))
        return;
    QWidget::mouseMoveEvent(event);
}

void SearchWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        endPress();
    QWidget::mouseReleaseEvent(event);
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            beginPress(mouse->globalPosition());
        break; // the area still sees the press: a click selects
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if ((mouse->buttons() & Qt::LeftButton) && continueDrag(mouse->globalPosition()))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // After a drag the release is not a click on what lies under the pointer.
        if (mouse->button() == Qt::LeftButton && endPress())
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
