#include "framework/foundation/LockedOperationRunner.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>

LockedOperationRunner::LockedOperationRunner(std::optional<double> minimumDuration, std::function<void()> operation)
    : m_operation(std::make_shared<const std::function<void()>>(std::move(operation)))
    , m_minimumDuration(minimumDuration)
    , m_timerContext(std::make_shared<QObject>())
{ }

// Destroying the context cancels a pending minimum-duration timer.
LockedOperationRunner::~LockedOperationRunner() = default;

void LockedOperationRunner::run()
{
    if (m_isLocked)
        return;
    m_isLocked = true;
    const quint64 run = ++m_run;
    m_minimumPassed = false;

    const bool timed = m_minimumDuration.has_value();
    if (timed) {
        const auto ms = std::chrono::milliseconds(std::llround(std::max(0.0, *m_minimumDuration) * 1000.0));
        QTimer::singleShot(ms, Qt::PreciseTimer, m_timerContext.get(), [this, run] { unlockAfterMinimum(run); });
    }

    m_isWorking = true;
    // The operation may destroy this runner: it is held for the length of the call, and
    // nothing of the runner is touched once it is gone.
    const std::shared_ptr<const std::function<void()>> operation = m_operation;
    const std::weak_ptr<QObject> alive = m_timerContext;
    if (*operation)
        (*operation)();
    if (alive.expired())
        return;
    m_isWorking = false;

    // Without a timer of this run nothing else would end the lock, even if a minimum duration
    // was set during the operation.
    if (!m_minimumDuration || !timed || m_minimumPassed)
        m_isLocked = false;
}

void LockedOperationRunner::unlockAfterMinimum(quint64 run)
{
    // A timer of an earlier run must not end the lock of a later one.
    if (run != m_run)
        return;
    m_minimumPassed = true;
    // While the operation still works (it may run an event loop of its own), the lock ends
    // when it returns.
    if (!m_isWorking)
        m_isLocked = false;
}
