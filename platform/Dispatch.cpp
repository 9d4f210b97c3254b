#include "platform/Dispatch.h"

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
#include <condition_variable>
#include <mutex>

namespace platform {

bool isMainThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void dispatchMain(std::function<void()> block)
{
    auto *app = QCoreApplication::instance();
    Q_ASSERT(app);
    QMetaObject::invokeMethod(app, std::move(block), Qt::QueuedConnection);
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

void dispatchMainSync(const std::function<void()> &block)
{
    if (isMainThread() || !QCoreApplication::instance()) {
        block();
        return;
    }
    // The same hand-over as a blocking queued call, but waited for on a standard condition
    // variable, which thread sanitizers can follow (Qt's own semaphore is invisible to them).
    // The caller is released when the call has run, or when its event is dropped unrun (the
    // application went away), as with a blocking queued call.
    struct Handover
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    struct Release
    {
        explicit Release(std::shared_ptr<Handover> handover)
            : handover(std::move(handover))
        { }
        Release(const Release &) = delete;
        Release &operator=(const Release &) = delete;
        ~Release()
        {
            {
                std::lock_guard lock(handover->mutex);
                handover->done = true;
            }
            handover->ended.notify_all();
        }
        const std::shared_ptr<Handover> handover;
    };
    auto handover = std::make_shared<Handover>();
    {
        auto release = std::make_shared<Release>(handover);
        dispatchMain([&block, release = std::move(release)] { block(); });
    }
    std::unique_lock lock(handover->mutex);
    handover->ended.wait(lock, [&] { return handover->done; });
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
