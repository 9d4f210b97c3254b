#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QThreadPool;

namespace platform {

// The main thread is the Qt GUI thread; the "main queue" is its event loop.
bool isMainThread();

// Runs the block on the main thread on a later pass of its event loop, in the order of
// submission. Safe from any thread. There is deliberately no waiting form: a worker never waits
// for the main thread (which may itself be waiting for the worker, at quit above all); it
// hands over copies of what it needs and takes its result back with a queued call. Without an application object (before it is made, or
// once it is destroyed) the block is dropped, as are the blocks still waiting when it goes.
void dispatchMain(std::function<void()> block);

// Runs the block on the main thread after the delay. Safe from any thread.
void dispatchMainAfter(std::chrono::milliseconds delay, std::function<void()> block);

// Runs the block on the application-wide thread pool (the "global queue").
void dispatchGlobal(std::function<void()> block);

// Runs the block on the pool. Unlike QThreadPool::start, the hand-over of the block to the
// pool's thread is visible to ThreadSanitizer (Qt's pools pass it on inside Qt).
void startOnPool(QThreadPool &pool, std::function<void()> block);

// A queue that runs its blocks one at a time, in submission order, on a worker thread
// of its own. Destroying the queue waits for the blocks already submitted.
class SerialQueue
{
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    QString label() const;
    void async(std::function<void()> block);
    // Runs the block on the queue and waits for it. Must not be called from the queue itself.
    void sync(const std::function<void()> &block);
    // True on the queue's own worker thread, while it runs one of the queue's blocks.
    bool isCurrent() const;
    // Waits until every block submitted so far has run.
    void waitUntilIdle();
    // The number of blocks submitted and not yet finished.
    int pendingCount() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
