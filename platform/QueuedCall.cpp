#include "platform/QueuedCall.h"

#include "platform/SanitizerAnnotations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform {

namespace {

QEvent::Type postedCallType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Made on the posting thread, run (or dropped) and destroyed on the receiver's.
class PostedCall final : public QEvent
{
public:
    explicit PostedCall(std::function<void()> block)
        : QEvent(postedCallType())
        , m_block(std::move(block))
    {
        annotateHandOver(this);
    }
    // Also when the call is dropped unrun: its captures are destroyed here all the same.
    ~PostedCall() override { annotateTakeOver(this); }

    void run()
    {
        annotateTakeOver(this);
        if (m_block)
            m_block();
    }

private:
    std::function<void()> m_block;
};

} // namespace

CallReceiver::CallReceiver(QObject *parent)
    : QObject(parent)
{ }

bool CallReceiver::event(QEvent *event)
{
    if (event->type() == postedCallType()) {
        static_cast<PostedCall *>(event)->run();
        return true;
    }
    return QObject::event(event);
}

void postCall(CallReceiver &receiver, std::function<void()> block)
{
    QCoreApplication::postEvent(&receiver, new PostedCall(std::move(block)));
}

void postCallAndWait(CallReceiver &receiver, const std::function<void()> &block)
{
    Q_ASSERT(QThread::currentThread() != receiver.thread());
    // Waited for on a standard condition variable, which ThreadSanitizer follows. The waiter
    // is released when the call's captures are destroyed: after it has run, or unrun.
    struct Handover
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    struct Release
    {
        explicit Release(Handover &handover)
            : handover(handover)
        { }
        Release(const Release &) = delete;
        Release &operator=(const Release &) = delete;
        ~Release()
        {
            // Notified under the lock: the waiter, and its handover on its stack, cannot go
            // before this is done with them.
            std::lock_guard lock(handover.mutex);
            handover.done = true;
            handover.ended.notify_all();
        }
        Handover &handover;
    };
    Handover handover;
    postCall(receiver, [&block, release = std::make_shared<Release>(handover)] { block(); });
    std::unique_lock lock(handover.mutex);
    handover.ended.wait(lock, [&] { return handover.done; });
}

} // namespace platform
