#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QObject;

// Runs an operation at once, but ignores further requests while it is locked: during the
// operation and, when a minimum duration is set, until that many seconds after the run
// began, whichever ends later. Belongs to one thread (the main thread); the minimum duration
// is a timer on that thread. The operation may destroy the runner.
class LockedOperationRunner
{
public:
    LockedOperationRunner(std::optional<double> minimumDuration, std::function<void()> operation);
    ~LockedOperationRunner();
    LockedOperationRunner(const LockedOperationRunner &) = delete;
    LockedOperationRunner &operator=(const LockedOperationRunner &) = delete;

    // Read when a run begins and again when its operation has returned; changing it takes
    // effect with the next run.
    std::optional<double> minimumDuration() const { return m_minimumDuration; }
    void setMinimumDuration(std::optional<double> seconds) { m_minimumDuration = seconds; }

    bool isLocked() const { return m_isLocked; }
    bool isWorking() const { return m_isWorking; }

    void run();

private:
    void unlockAfterMinimum(quint64 run);

    bool m_isLocked = false;
    std::atomic<bool> m_isWorking = false;
    std::shared_ptr<const std::function<void()>> m_operation;
    std::optional<double> m_minimumDuration;
    quint64 m_run = 0;
    bool m_minimumPassed = false;
    // Lives as long as the runner: a run tells from it whether its operation destroyed the
    // runner.
    std::shared_ptr<QObject> m_timerContext;
};
