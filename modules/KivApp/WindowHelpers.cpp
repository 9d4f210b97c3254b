/*
 * Moves windows by their background, presents a view in a window of its own and passes on requests
 * to show the main window. The first two work as event filters on the window, so the window class
 * needs no changes. The requests travel as a signal of one shared object, so sender and listener
 * need not know each other.
 */
#include "modules/KivApp/WindowHelpers.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace KivApp {

MoveWindowByBackground::MoveWindowByBackground(QWidget *window)
    : QObject(window)
    , m_window(window)
{
    window->installEventFilter(this);
}

bool MoveWindowByBackground::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses no child took reach the window itself.
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        // When the system takes over the drag, m_dragOffset stays empty and the move and release
        // cases below do nothing.
        if (QWindow *handle = m_window->windowHandle(); handle && handle->startSystemMove())
            return true;
        // Remembers where the frame was gripped. A press at (500, 300) on a frame at (420, 280)
        // stores (80, 20); with the pointer at (510, 305) the frame then goes to (430, 285).
        m_dragOffset = press->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragOffset) {
            m_window->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - *m_dragOffset);
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragOffset) {
            m_dragOffset.reset();
            return true;
        }
        return false;
    default:
        return false;
    }
}

WidgetWindowController::WidgetWindowController(
    QWidget *rootView, const QString &title, std::optional<QSize> size, QObject *parent)
    : QObject(parent)
    , m_window(new QWidget(nullptr, Qt::Window))
    , m_rootView(rootView)
{
    m_window->setWindowTitle(title);
    m_window->setObjectName(QStringLiteral("widgetWindow"));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the view to the layout makes it a child of the window, so it is destroyed with it.
    layout->addWidget(rootView);
    if (size) {
        m_window->resize(*size);
    } else {
        // The window follows the view's preferred size whenever its content changes.
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
    new MoveWindowByBackground(m_window);
    m_window->installEventFilter(this);
    // The size must be settled before centre(), which works from the frame's current width and
    // height.
    if (!size)
        m_window->adjustSize();
    centre();
}

// The window has no Qt parent, so it is deleted here. If it is already gone, the QPointer is null
// and the delete does nothing.
WidgetWindowController::~WidgetWindowController()
{
    delete m_window;
}

// Uses the screen under the pointer, else the primary one; without either the window stays put. A
// 400 x 300 frame on an available area of 1920 x 1040 from the origin lands at (760, 370).
void WidgetWindowController::centre()
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = m_window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    m_window->move(frame.topLeft());
}

void WidgetWindowController::show()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void WidgetWindowController::showModal()
{
    if (!m_window)
        return;
    m_modal = true;
    // Set before show(), because a change of modality has no effect on a window that is already
    // visible.
    m_window->setWindowModality(Qt::ApplicationModal);
    show();
}

// Only closes; eventFilter() ends the modal state, so this and the user closing the window take
// the same path.
void WidgetWindowController::stopModal()
{
    if (m_window)
        m_window->close();
}

bool WidgetWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_modal) {
        // Clearing the flag first means one modal presentation queues modalEnded() once, and
        // closing a window that is not modal queues nothing.
        m_modal = false;
        m_window->setWindowModality(Qt::NonModal);
        // After the close has gone through: a receiver may delete this controller.
        QMetaObject::invokeMethod(this, &WidgetWindowController::modalEnded, Qt::QueuedConnection);
    }
    return false;
}

ShowMainWindowHandler::ShowMainWindowHandler(QString mainWindowID, QObject *parent)
    : QObject(parent)
    , m_mainWindowID(std::move(mainWindowID))
{
}

// The ID is copied into the connection, so the listener works on after this handler is gone.
// Deleting the listener ends the connection, since it is the context object.
QObject *ShowMainWindowHandler::makeListener(std::function<void(const QString &)> openWindow, QObject *owner) const
{
    auto *listener = new QObject(owner);
    listener->setObjectName(QStringLiteral("showMainWindowListener"));
    connect(&MainWindowRequests::center(), &MainWindowRequests::showMainWindow, listener,
        [id = m_mainWindowID, openWindow = std::move(openWindow)] {
            if (openWindow)
                openWindow(id);
        });
    return listener;
}

// Reaches the listeners of every handler, whatever ID they were made with; with no listener the
// request is lost.
void ShowMainWindowHandler::showMainWindow()
{
    Q_EMIT MainWindowRequests::center().showMainWindow();
}

// Created on first use and shared from then on, so the order of listeners and senders at start-up
// does not matter for its existence.
MainWindowRequests &MainWindowRequests::center()
{
    static MainWindowRequests requests;
    return requests;
}

} // namespace KivApp
