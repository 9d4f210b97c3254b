#include "app/core/ModalWindowController.h"

#include <QDialog>
#include <QEvent>
#include <QWidget>

ModalWindowController::ModalWindowController(QWidget *window, QObject *parent)
    : QObject(parent)
{
    setWindow(window);
}

ModalWindowController::~ModalWindowController()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void ModalWindowController::setWindow(QWidget *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    disconnect(m_dialogFinished);
    disconnect(m_windowDestroyed);
    m_window = window;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    // A window deleted on close goes without a close that this filter sees to its end.
    m_windowDestroyed = connect(window, &QObject::destroyed, this, [this] { windowWillClose(); });
    // A dialog that ends (Escape, accept, reject) closes without a close event that reaches
    // this filter.
    if (auto *dialog = qobject_cast<QDialog *>(window))
        m_dialogFinished = connect(dialog, &QDialog::finished, this, [this] { windowWillClose(); });
}

void ModalWindowController::open()
{
    if (!m_window)
        return;
    // Qt applies a new modality only when the window is shown again.
    if (m_window->isVisible() && m_window->windowModality() != Qt::ApplicationModal)
        m_window->hide();
    m_window->setWindowModality(Qt::ApplicationModal);
    m_open = true;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void ModalWindowController::windowWillClose()
{
    if (!m_open)
        return;
    m_open = false;
    Q_EMIT finished();
}

bool ModalWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::Close)
        return QObject::eventFilter(watched, event);
    // Only a close that the window accepts closes it: let the window decide first, then
    // tell the controller before the window hides. The event is handled here and goes no
    // further; its accepted state is what the caller of close() reads.
    const QPointer<QObject> guard(watched);
    watched->event(event);
    if (guard && event->isAccepted())
        windowWillClose();
    return true;
}
