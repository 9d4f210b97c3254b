/*
 * Opens the introduction in a frameless window and reports when a modal run is over.
 * IntroductionController asks the checker, then hands over to IntroductionWindowController, which
 * owns the window. The end travels back by signals: an accepted close event emits
 * windowWillClose(), stopModal() turns that into modalRunEnded(), and the client's callback runs
 * from there. The flag m_isModal decides whether a close counts as the end of a run.
 */
#include "modules/KivIntroduction/IntroductionController.h"

#include "modules/KivIntroduction/IntroductionModel.h"
#include "modules/KivIntroduction/IntroductionView.h"
#include "modules/KivIntroduction/Logging.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace KivIntroduction {

IntroductionWindow::IntroductionWindow(IntroductionConfiguration configuration, IntroductionStyle style, QSize size)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_view(new IntroductionView(std::move(configuration), std::move(style), this))
{
    setObjectName(QStringLiteral("introductionWindow"));
    setWindowTitle(QGuiApplication::applicationDisplayName());
    setAccessibleName(tr("Introduction"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    if (size.isValid())
        setFixedSize(size);
    applyWindowLevel(this, IntroductionView::windowLevel());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centring uses the window's current size, so it has to follow setFixedSize(). An invalid
        // size skips that call and leaves the window's own size in use.
        QRect frame(QPoint(), this->size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void IntroductionWindow::mousePressEvent(QMouseEvent *event)
{
    // A press that no control took moves the window (where the window system lets it).
    if (event->button() == Qt::LeftButton && windowHandle() && windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void IntroductionWindow::closeEvent(QCloseEvent *event)
{
    // The base handler goes first because the event's final state decides: a refused close must
    // not end a modal run.
    QWidget::closeEvent(event);
    if (event->isAccepted())
        Q_EMIT windowWillClose();
}

// The parameters are copied into the public members before they are moved into the window. That
// order comes from the declarations in the class, so m_window must stay declared after them.
IntroductionWindowController::IntroductionWindowController(
    IntroductionConfiguration configuration_, IntroductionStyle style_, QSize size_)
    : configuration(configuration_)
    , style(style_)
    , size(size_)
    , m_window(new IntroductionWindow(std::move(configuration_), std::move(style_), size_))
{
    connect(m_window, &IntroductionWindow::windowWillClose, this, &IntroductionWindowController::stopModal);
}

IntroductionWindowController::~IntroductionWindowController()
{
    // The window has no parent, so it is deleted here; the QPointer is null if something else
    // destroyed it earlier.
    delete m_window;
}

IntroductionView *IntroductionWindowController::view() const
{
    return m_window ? m_window->view() : nullptr;
}

void IntroductionWindowController::show()
{
    // With the flag cleared, stopModal() returns early, so closing a window shown this way emits
    // no modalRunEnded().
    m_isModal = false;
    if (!m_window)
        return;
    m_window->setWindowModality(Qt::NonModal);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void IntroductionWindowController::runModal(bool closeAfterwards)
{
    m_isModal = true;
    m_closeAfterwards = closeAfterwards;
    // With the window gone the run ends at once: modalRunEnded() is emitted before this method
    // returns.
    if (!m_window) {
        stopModal();
        return;
    }
    // Application-modal without a loop of its own: a quit that comes meanwhile is handled by
    // the application's loop.
    if (!m_window->isVisible())
        m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void IntroductionWindowController::stopModal()
{
    if (!m_isModal)
        return;
    // Cleared before the signal and the close() below, because that close can come back here
    // through windowWillClose(); the check above then stops it, and one run emits modalRunEnded()
    // once.
    m_isModal = false;
    if (m_window)
        m_window->setWindowModality(Qt::NonModal);
    Q_EMIT modalRunEnded();
    if (m_window && m_closeAfterwards)
        m_window->close();
}

IntroductionController::IntroductionController(
    IntroductionConfiguration configuration, IntroductionStyle style, QSize size, QObject *parent)
    : QObject(parent)
    , m_windowController(std::make_unique<IntroductionWindowController>(std::move(configuration), std::move(style), size))
{
}

IntroductionController::~IntroductionController() = default;

bool IntroductionController::show(bool force)
{
    const auto &checker = m_windowController->configuration.shouldDisplayIntroductionChecker;
    if (!force && checker && !checker->shouldDisplay())
        return false;
    m_windowController->show();
    return true;
}

bool IntroductionController::runModal(bool closeAfterwards, std::function<void()> ended)
{
    const auto &checker = m_windowController->configuration.shouldDisplayIntroductionChecker;
    if (checker && !checker->shouldDisplay())
        return false;
    // Connected before the run starts, since modalRunEnded() may already come during the call
    // below. The handle sits in a shared pointer because the lambda is built before connect()
    // returns it.
    if (ended) {
        // One answer per run.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(m_windowController.get(), &IntroductionWindowController::modalRunEnded, this,
            [connection, ended = std::move(ended)] {
                // Disconnecting first lets ended() start another run without being called again
                // for that one.
                QObject::disconnect(*connection);
                ended();
            });
    }
    m_windowController->runModal(closeAfterwards);
    return true;
}

} // namespace KivIntroduction
