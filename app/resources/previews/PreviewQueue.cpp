#include "app/resources/previews/PreviewQueue.h"

#include "platform/Dispatch.h"

#include <atomic>

std::shared_ptr<PreviewQueue> PreviewQueue::create()
{
    return std::shared_ptr<PreviewQueue>(new PreviewQueue());
}

void PreviewQueue::addOperation(Operation operation)
{
    Q_ASSERT(platform::isMainThread());
    m_waiting.push_back(std::move(operation));
    scheduleStart();
}

void PreviewQueue::cancelAllOperations()
{
    std::deque<Operation> dropped;
    dropped.swap(m_waiting);
}

int PreviewQueue::operationCount() const
{
    return int(m_waiting.size()) + (m_running ? 1 : 0);
}

void PreviewQueue::scheduleStart()
{
    if (m_running || m_startScheduled || m_waiting.empty())
        return;
    m_startScheduled = true;
    platform::dispatchMain([weak = weak_from_this()] {
        if (auto self = weak.lock()) {
            self->m_startScheduled = false;
            self->runWaiting();
        }
    });
}

void PreviewQueue::runWaiting()
{
    // Operations that end at once (an image kept on the kind) are run in this loop rather than
    // from each other's Done, so a long run of them does not nest.
    if (m_inRunLoop)
        return;
    m_inRunLoop = true;
    while (!m_running && !m_waiting.empty()) {
        Operation operation = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_running = true;
        auto ended = std::make_shared<std::atomic<bool>>(false);
        operation([weak = weak_from_this(), ended] {
            if (ended->exchange(true))
                return;
            // Done may come from any thread; the queue's state is the main thread's.
            auto end = [weak] {
                if (auto self = weak.lock())
                    self->operationDidEnd();
            };
            if (platform::isMainThread())
                end();
            else
                platform::dispatchMain(std::move(end));
        });
    }
    m_inRunLoop = false;
}

void PreviewQueue::operationDidEnd()
{
    m_running = false;
    runWaiting();
}
