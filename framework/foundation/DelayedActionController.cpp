#include "framework/foundation/DelayedActionController.h"

#include "platform/QueuedCall.h"

#include <QThread>
#include <QTimer>

#include <cmath>

DelayedActionController::DelayedActionController(QString name, double interval, std::function<void()> action)
    : m_name(std::move(name))
    , m_interval(interval)
    , m_action(std::move(action))
    , m_timer(std::make_unique<QTimer>())
    , m_receiver(std::make_unique<platform::CallReceiver>())
{
    m_timer->setObjectName(m_name);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(int(std::llround(std::max(0.0, interval) * 1000.0)));
    // The action may destroy the controller; the timer is not touched afterwards.
    QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] {
        if (m_action)
            m_action();
    });
}

DelayedActionController::~DelayedActionController() = default;

QString DelayedActionController::name() const
{
    return m_name;
}

double DelayedActionController::interval() const
{
    return m_interval;
}

bool DelayedActionController::isPending() const
{
    return m_timer->isActive();
}

void DelayedActionController::perform()
{
    if (QThread::currentThread() == m_timer->thread()) {
        m_timer->start();
        return;
    }
    // A timer is started on its own thread; the call is dropped if the controller is gone.
    QTimer *timer = m_timer.get();
    platform::postCall(*m_receiver, [timer] { timer->start(); });
}
