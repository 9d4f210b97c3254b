#include "app/scripting/CommandQueue.h"

#include "platform/Async.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {

// Immediate requests run in one pass of the event loop at most, so that a long turn of many
// callers still lets windows and timers in between.
constexpr int maxPerPass = 64;

} // namespace

QString CommandQueue::limitsExceededError()
{
    return QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
}

CommandQueue::CommandQueue(QObject *parent)
    : QObject(parent)
{ }

CommandQueue::~CommandQueue() = default;

bool CommandQueue::enqueue(Job job, Kind kind, const QString &caller)
{
    if (m_total >= maxTotal || m_counts.value(caller) >= maxPerCaller)
        return false;
    ++m_counts[caller];
    ++m_total;
    if (kind == Kind::interactive) {
        m_interactive.push_back({std::move(job), caller});
    } else {
        std::deque<Job> &jobs = m_immediate[caller];
        if (jobs.empty())
            m_turns.push_back(caller);
        jobs.push_back(std::move(job));
    }
    schedule();
    return true;
}

qsizetype CommandQueue::pendingCount() const
{
    qsizetype count = qsizetype(m_interactive.size());
    for (const std::deque<Job> &jobs : m_immediate)
        count += qsizetype(jobs.size());
    return count;
}

void CommandQueue::schedule()
{
    if (m_scheduled)
        return;
    const bool interactiveCanRun = !m_busy && !m_interactive.empty();
    if (!interactiveCanRun && m_turns.empty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        runPass();
    });
}

void CommandQueue::waitFor(QWindow *modal)
{
    if (m_waitingFor == modal)
        return;
    disconnect(m_waitConnection);
    m_waitingFor = modal;
    m_waitConnection = connect(modal, &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            schedule();
    });
    connect(modal, &QObject::destroyed, this, [this] { schedule(); });
}

void CommandQueue::release(const QString &caller)
{
    --m_total;
    const auto count = m_counts.find(caller);
    if (count != m_counts.end() && --count.value() <= 0)
        m_counts.erase(count);
}

CommandQueue::Done CommandQueue::doneFor(const QString &caller, bool interactive)
{
    auto once = std::make_shared<bool>(false);
    const quint64 generation = m_generation;
    // A request may be done after the queue is gone (its alert outlived the program's
    // services): then there is nothing to release.
    return platform::whileAlive(this, [this, once, caller, interactive, generation] {
        if (*once)
            return;
        *once = true;
        release(caller);
        if (interactive && m_generation == generation && m_busy)
            m_busy = false;
        schedule();
    });
}

void CommandQueue::post(Job job, Done done)
{
    // From an event of its own with the queue as context: a request that ends the queue (its
    // owner goes with the program's services) drops those that were to run after it.
    QMetaObject::invokeMethod(
        this,
        [this, job = std::move(job), done = std::move(done)]() mutable {
            if (!m_gate) {
                job(std::move(done));
                return;
            }
            // The gate may hold it past the queue (the licence is still being asked at quit).
            m_gate(platform::whileAlive(this, [job = std::move(job), done = std::move(done)] { job(done); }));
        },
        Qt::QueuedConnection);
}

void CommandQueue::takeInteractive()
{
    if (m_busy || m_interactive.empty())
        return;
    if (QWindow *modal = QGuiApplication::modalWindow(); modal && modal->isVisible()) {
        waitFor(modal);
        return;
    }
    Waiting waiting = std::move(m_interactive.front());
    m_interactive.pop_front();
    m_busy = true;
    ++m_generation;
    post(std::move(waiting.job), doneFor(waiting.caller, true));
}

void CommandQueue::runPass()
{
    // One turn of each caller waiting now; those that come during the pass wait for the next.
    int taken = 0;
    for (std::size_t turns = m_turns.size(); turns > 0 && taken < maxPerPass; --turns, ++taken) {
        const QString caller = m_turns.front();
        m_turns.pop_front();
        const auto found = m_immediate.find(caller);
        if (found == m_immediate.end() || found->empty())
            continue;
        Job job = std::move(found->front());
        found->pop_front();
        if (found->empty())
            m_immediate.erase(found);
        else
            m_turns.push_back(caller);
        post(std::move(job), doneFor(caller, false));
    }
    takeInteractive();
    schedule();
}
