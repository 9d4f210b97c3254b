#include "app/core/ClickOutsideAppEventObserver.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

ClickOutsideAppEventObserver::ClickOutsideAppEventObserver() = default;

ClickOutsideAppEventObserver::~ClickOutsideAppEventObserver()
{
    cancelPendingOutsideClick();
    m_eventObserver.stop();
}

void ClickOutsideAppEventObserver::start(Action action, Relevance relevant)
{
    m_relevant = std::move(relevant);
    // The observer owns its event observer, whose monitors hold it weakly: no event reaches
    // this object after it is gone.
    m_eventObserver.start(platform::eventMask(platform::EventType::LeftMouseDown),
        [this, action = std::move(action)](
            const platform::Event &event, const QPointF &location) { handle(event, location, action); });
}

void ClickOutsideAppEventObserver::stop()
{
    cancelPendingOutsideClick();
    m_eventObserver.stop();
}

bool ClickOutsideAppEventObserver::isStatusBarWindow(const QWindow *window)
{
    if (!window)
        return false;
    if (window->property(statusBarWindowProperty).toBool())
        return true;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    for (const QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget->inherits("QSystemTrayIconSys") || widget->property(statusBarWindowProperty).toBool();
    }
    return false;
}

void ClickOutsideAppEventObserver::handle(const platform::Event &event, const QPointF &location, const Action &action)
{
    if (event.window) {
        if (isStatusBarWindow(event.window))
            handleStatusItemClick(location);
        // Any other window of the application: the click is inside.
        return;
    }
    if (m_relevant && !m_relevant())
        return;
    scheduleOutsideClick(location, action);
}

void ClickOutsideAppEventObserver::handleStatusItemClick(const QPointF &location)
{
    if (!hasPendingOutsideClick() || !m_pendingLocation)
        return;
    const QPointF distance = location - *m_pendingLocation;
    if (std::abs(distance.x()) <= m_locationTolerance && std::abs(distance.y()) <= m_locationTolerance)
        cancelPendingOutsideClick();
}

void ClickOutsideAppEventObserver::scheduleOutsideClick(const QPointF &location, Action action)
{
    cancelPendingOutsideClick();
    m_pendingLocation = location;
    m_pendingAction = std::move(action);
    // The timer belongs to this object: a cancelled or destroyed observer's click never runs.
    m_pendingOutsideClick = std::make_unique<QTimer>();
    m_pendingOutsideClick->setSingleShot(true);
    QObject::connect(m_pendingOutsideClick.get(), &QTimer::timeout, m_pendingOutsideClick.get(),
        [this] { runPendingOutsideClick(); });
    m_pendingOutsideClick->start(std::chrono::milliseconds(qRound(m_deduplicationInterval * 1000)));
}

void ClickOutsideAppEventObserver::runPendingOutsideClick()
{
    const Action action = std::move(m_pendingAction);
    m_pendingAction = nullptr;
    m_pendingLocation.reset();
    // The timer is running this call: let it go once the call is over.
    if (m_pendingOutsideClick)
        m_pendingOutsideClick.release()->deleteLater();
    if (action)
        action();
}

void ClickOutsideAppEventObserver::cancelPendingOutsideClick()
{
    m_pendingOutsideClick.reset();
    m_pendingAction = nullptr;
    m_pendingLocation.reset();
}

bool ClickOutsideAppEventObserver::hasPendingOutsideClick() const
{
    return m_pendingOutsideClick != nullptr;
}
