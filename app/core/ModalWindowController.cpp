#include "app/core/ModalWindowController.h"

#include "app/core/ModalRun.h"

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
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

int ModalWindowController::runModal()
{
    return ModalRun::run(m_window);
}

void ModalWindowController::windowWillClose()
{
    stopModalIfNeeded();
}

void ModalWindowController::stopModalIfNeeded()
{
    if (ModalRun::modalWindow() == m_window.data())
        ModalRun::stop();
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
