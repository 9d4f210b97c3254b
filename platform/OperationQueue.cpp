#include "platform/OperationQueue.h"

#include "platform/Dispatch.h"
#include "platform/SanitizerAnnotations.h"

#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>

#include <deque>

namespace platform {

class OperationQueue::Private
{
public:
    void runNext();

    QString label;
    int width = 1;
    mutable QMutex mutex;
    QWaitCondition idle;
    std::deque<std::function<void()>> waiting;
    int running = 0;
    // Last member: destroyed first, so its destructor waits for the workers that use the rest.
    QThreadPool pool;
};

OperationQueue::OperationQueue(QString label, int maxConcurrentOperationCount)
    : d(std::make_unique<Private>())
{
    d->label = std::move(label);
    d->width = std::max(1, maxConcurrentOperationCount);
    d->pool.setMaxThreadCount(d->width);
    d->pool.setObjectName(d->label);
}

OperationQueue::~OperationQueue()
{
    cancelAllOperations();
    d->pool.waitForDone();
}

QString OperationQueue::label() const
{
    return d->label;
}

int OperationQueue::maxConcurrentOperationCount() const
{
    return d->width;
}

void OperationQueue::addOperation(std::function<void()> operation)
{
    {
        QMutexLocker lock(&d->mutex);
        d->waiting.push_back(std::move(operation));
    }
    // One worker per operation; the pool's width keeps the number running at once. A worker
    // whose operation was dropped meanwhile finds the list shorter and ends at once.
    Private *p = d.get();
    startOnPool(d->pool, [p] { p->runNext(); });
}

void OperationQueue::Private::runNext()
{
    std::function<void()> operation;
    {
        QMutexLocker lock(&mutex);
        if (waiting.empty())
            return;
        operation = std::move(waiting.front());
        waiting.pop_front();
        ++running;
    }
    operation();
    operation = nullptr;
    QMutexLocker lock(&mutex);
    if (--running == 0 && waiting.empty()) {
        annotateHandOver(&idle);
        idle.wakeAll();
    }
}

void OperationQueue::cancelAllOperations()
{
    std::deque<std::function<void()>> dropped;
    {
        QMutexLocker lock(&d->mutex);
        dropped.swap(d->waiting);
        if (d->running == 0) {
            annotateHandOver(&d->idle);
            d->idle.wakeAll();
        }
    }
    // The dropped blocks are destroyed here, outside the lock: what they captured may take
    // locks of its own when it goes.
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    QMutexLocker lock(&d->mutex);
    while (d->running > 0 || !d->waiting.empty())
        waitOn(d->idle, d->mutex);
    annotateTakeOver(&d->idle);
}

int OperationQueue::operationCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->running + int(d->waiting.size());
}

} // namespace platform
