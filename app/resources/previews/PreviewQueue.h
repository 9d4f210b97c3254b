#pragma once

#include <deque>
#include <functional>
#include <memory>

// The serial queue of one preview URL: its operations run one at a time, in the order they
// were added, each from its start until it calls its Done, however long that takes and on
// whichever thread it ends. No thread waits meanwhile: an operation that hands its work to
// other threads returns at once and the queue stays taken until Done, so a slow or hung
// download holds its own URL's queue and no worker.
//
// Operations start on the main thread, on a later pass of its event loop than the one that
// added them. Main-thread object.
class PreviewQueue : public std::enable_shared_from_this<PreviewQueue>
{
public:
    // Ends the running operation; only its first call counts. Safe from any thread.
    using Done = std::function<void()>;
    using Operation = std::function<void(Done done)>;

    static std::shared_ptr<PreviewQueue> create();
    PreviewQueue(const PreviewQueue &) = delete;
    PreviewQueue &operator=(const PreviewQueue &) = delete;

    void addOperation(Operation operation);
    // Drops the operations that have not started; the running one goes on.
    void cancelAllOperations();
    // Operations waiting or running.
    int operationCount() const;
    bool isRunning() const { return m_running; }

private:
    PreviewQueue() = default;
    void scheduleStart();
    void runWaiting();
    void operationDidEnd();

    std::deque<Operation> m_waiting;
    bool m_running = false;
    bool m_startScheduled = false;
    bool m_inRunLoop = false;
};
