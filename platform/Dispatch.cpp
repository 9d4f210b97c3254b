#include "platform/Dispatch.h"

#include "platform/QueuedCall.h"
#include "platform/SanitizerAnnotations.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWaitCondition>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

// The main queue: a receiver of posted calls on the application's thread, made with the
// application object (a start-up routine of QCoreApplication, so on its thread) and gone with
// it. The calls still waiting then are dropped, as Qt drops the queued calls of a destroyed
// object. Workers post under the mutex, so none posts to a receiver being deleted; the
// application thread is kept here too, so that workers never ask the application object for
// it while it is being destroyed.
struct MainQueue
{
    std::mutex mutex;
    CallReceiver *receiver = nullptr;
    std::atomic<QThread *> thread = nullptr;
};

MainQueue &mainQueue()
{
    // Never destroyed: workers may still post while the process exits.
    static auto *queue = new MainQueue;
    return *queue;
}

void openMainQueue()
{
    auto *app = QCoreApplication::instance();
    auto *receiver = new CallReceiver;
    MainQueue &queue = mainQueue();
    {
        std::lock_guard lock(queue.mutex);
        queue.receiver = receiver;
        queue.thread = app->thread();
    }
    QObject::connect(app, &QObject::destroyed, app, [receiver] {
        MainQueue &closing = mainQueue();
        {
            std::lock_guard lock(closing.mutex);
            if (closing.receiver == receiver) {
                closing.receiver = nullptr;
                closing.thread = nullptr;
            }
        }
        delete receiver;
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(openMainQueue)

bool isMainThread()
{
    QThread *main = mainQueue().thread.load();
    return main && QThread::currentThread() == main;
}

void dispatchMain(std::function<void()> block)
{
    MainQueue &queue = mainQueue();
    std::lock_guard lock(queue.mutex);
    if (queue.receiver)
        postCall(*queue.receiver, std::move(block));
    // Without an application object nothing runs the block: it is destroyed on return, after
    // the lock is given back (its captures may post in turn).
}

void dispatchMainAfter(std::chrono::milliseconds delay, std::function<void()> block)
{
    auto *app = QCoreApplication::instance();
    Q_ASSERT(app);
    if (isMainThread()) {
        QTimer::singleShot(delay, app, std::move(block));
        return;
    }
    // A timer must be started on the thread that owns it: hand the start to the main thread.
    const auto start = std::chrono::steady_clock::now();
    dispatchMain([delay, start, block = std::move(block)]() mutable {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
        QTimer::singleShot(std::max(delay - elapsed, std::chrono::milliseconds(0)),
                           QCoreApplication::instance(), std::move(block));
    });
}

namespace {

// A pool task whose hand-over is marked: made on the submitting thread, run on the pool's.
class HandedOverTask final : public QRunnable
{
public:
    explicit HandedOverTask(std::function<void()> block)
        : m_block(std::move(block))
    {
        setAutoDelete(true);
        annotateHandOver(this);
    }
    ~HandedOverTask() override { annotateTakeOver(this); }
    void run() override
    {
        annotateTakeOver(this);
        m_block();
    }

private:
    std::function<void()> m_block;
};

} // namespace

void startOnPool(QThreadPool &pool, std::function<void()> block)
{
    pool.start(new HandedOverTask(std::move(block)));
}

void dispatchGlobal(std::function<void()> block)
{
    startOnPool(*QThreadPool::globalInstance(), std::move(block));
}

class SerialQueue::Private
{
public:
    QString label;
    QThreadPool pool;
    mutable QMutex mutex;
    QWaitCondition idle;
    int pending = 0;
    std::atomic<QThread *> runningThread{nullptr};
};

SerialQueue::SerialQueue(QString label)
    : d(std::make_unique<Private>())
{
    d->label = std::move(label);
    // One worker makes the pool a FIFO serial queue.
    d->pool.setMaxThreadCount(1);
    d->pool.setObjectName(d->label);
}

SerialQueue::~SerialQueue()
{
    d->pool.waitForDone();
}

QString SerialQueue::label() const
{
    return d->label;
}

void SerialQueue::async(std::function<void()> block)
{
    {
        QMutexLocker lock(&d->mutex);
        ++d->pending;
    }
    Private *p = d.get();
    startOnPool(d->pool, [p, block = std::move(block)] {
        p->runningThread = QThread::currentThread();
        block();
        p->runningThread = nullptr;
        QMutexLocker lock(&p->mutex);
        if (--p->pending == 0) {
            annotateHandOver(&p->idle);
            p->idle.wakeAll();
        }
    });
}

void SerialQueue::sync(const std::function<void()> &block)
{
    Q_ASSERT(!isCurrent());
    QSemaphore done;
    async([&] {
        block();
        annotateHandOver(&done);
        done.release();
    });
    done.acquire();
    annotateTakeOver(&done);
}

bool SerialQueue::isCurrent() const
{
    return d->runningThread.load() == QThread::currentThread();
}

void SerialQueue::waitUntilIdle()
{
    QMutexLocker lock(&d->mutex);
    while (d->pending > 0)
        waitOn(d->idle, d->mutex);
    annotateTakeOver(&d->idle);
}

int SerialQueue::pendingCount() const
{
    QMutexLocker lock(&d->mutex);
    return d->pending;
}

} // namespace platform
