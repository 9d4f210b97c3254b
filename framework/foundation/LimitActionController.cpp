#include "framework/foundation/LimitActionController.h"

#include "framework/foundation/Logging.h"
#include "platform/Dispatch.h"
#include "platform/SanitizerAnnotations.h"

#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QSemaphore>
#include <QWaitCondition>

#include <atomic>
#include <cmath>
#include <exception>

struct LimitActionController::Completion::State
{
    explicit State(std::shared_ptr<QSemaphore> semaphore)
        : semaphore(std::move(semaphore))
    { }
    ~State() { signalOnce(); }
    void signalOnce()
    {
        if (!signalled.exchange(true))
            semaphore->release();
    }

    std::shared_ptr<QSemaphore> semaphore;
    std::atomic<bool> signalled = false;
};

LimitActionController::Completion::Completion(std::shared_ptr<State> state)
    : m_state(std::move(state))
{ }

void LimitActionController::Completion::signal() const
{
    if (m_state)
        m_state->signalOnce();
}

class LimitActionController::Private
{
public:
    void enqueue();
    void runOperation(quint64 sequence);
    void runOnce();
    // Waits until the predicate (read under the mutex) holds.
    void waitFor(const std::function<bool()> &predicate);

    double interval = 0;
    QThread::Priority priority = QThread::NormalPriority;
    Action action;
    CompletionAction completionAction;

    QMutex mutex;
    QWaitCondition changed;
    int operations = 0; // accepted and not yet over, pause included
    quint64 accepted = 0;
    quint64 runsFinished = 0;
    quint64 skipPausesBefore = 0; // operations with a lower sequence number skip their pause
    bool stopping = false;

    // Declared last, so that it is destroyed first: its destructor waits for the worker,
    // which still touches the members above.
    std::unique_ptr<platform::SerialQueue> queue;
};

void LimitActionController::Private::runOperation(quint64 sequence)
{
    QThread::currentThread()->setPriority(priority);
    runOnce();

    QMutexLocker lock(&mutex);
    ++runsFinished;
    changed.wakeAll();
    // The pause stays on the worker: it is what keeps the next run from starting. A flush
    // or the destructor cuts it short.
    QDeadlineTimer deadline(qint64(std::llround(std::max(0.0, interval) * 1000.0)), Qt::PreciseTimer);
    while (!stopping && sequence >= skipPausesBefore && !deadline.hasExpired())
        platform::waitOn(changed, mutex, deadline);
    --operations;
    changed.wakeAll();
}

void LimitActionController::Private::runOnce()
{
    std::shared_ptr<QSemaphore> semaphore;
    try {
        if (action) {
            action();
        } else if (completionAction) {
            semaphore = std::make_shared<QSemaphore>(0);
            completionAction(Completion(std::make_shared<Completion::State>(semaphore)));
        }
    } catch (const std::exception &error) {
        qCWarning(lcFoundation) << "A throttled action failed:" << error.what();
    } catch (...) {
        qCWarning(lcFoundation) << "A throttled action failed";
    }
    // Also after a failure: a copy of the completion may still be out there, and the next
    // run must not overlap with work that it still guards.
    if (semaphore)
        semaphore->acquire();
}

void LimitActionController::Private::waitFor(const std::function<bool()> &predicate)
{
    // A plain wait, also on the main thread: an event loop run here would deliver timers, bus
    // calls and posted steps inside the caller (a quit once opened a window that way). The
    // work never waits for the thread that waits here (see the header).
    QMutexLocker lock(&mutex);
    while (!predicate())
        platform::waitOn(changed, mutex);
}

LimitActionController::LimitActionController(double interval, QualityOfService qualityOfService, Action action)
    : d(std::make_unique<Private>())
{
    d->interval = interval;
    d->priority = threadPriority(qualityOfService);
    d->action = std::move(action);
    d->queue = std::make_unique<platform::SerialQueue>(QStringLiteral("LimitActionController"));
}

LimitActionController::LimitActionController(
    double interval, QualityOfService qualityOfService, CompletionAction action)
    : d(std::make_unique<Private>())
{
    d->interval = interval;
    d->priority = threadPriority(qualityOfService);
    d->completionAction = std::move(action);
    d->queue = std::make_unique<platform::SerialQueue>(QStringLiteral("LimitActionController"));
}

LimitActionController::~LimitActionController()
{
    Q_ASSERT_X(!d->queue->isCurrent(), "LimitActionController", "destroyed by its own action");
    {
        QMutexLocker lock(&d->mutex);
        d->stopping = true;
        d->changed.wakeAll();
    }
    // A pending request still runs (the work it saves must not be lost), now and without pauses.
    Private *p = d.get();
    d->waitFor([p] { return p->operations == 0; });
}

double LimitActionController::interval() const
{
    return d->interval;
}

void LimitActionController::perform()
{
    QMutexLocker lock(&d->mutex);
    // The running operation counts until its pause is over; one more may wait behind it.
    if (d->stopping || d->operations >= 2)
        return;
    ++d->operations;
    const quint64 sequence = ++d->accepted;
    Private *p = d.get();
    d->queue->async([p, sequence] { p->runOperation(sequence); });
}

void LimitActionController::flush()
{
    quint64 target = 0;
    {
        QMutexLocker lock(&d->mutex);
        target = d->accepted;
        d->skipPausesBefore = std::max(d->skipPausesBefore, target);
        d->changed.wakeAll();
    }
    Private *p = d.get();
    d->waitFor([p, target] { return p->runsFinished >= target; });
}
