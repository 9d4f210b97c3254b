#include "app/scripting/CommandQueue.h"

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
    QPointer<CommandQueue> self(this);
    auto once = std::make_shared<bool>(false);
    const quint64 generation = m_generation;
    return [self, once, caller, interactive, generation] {
        if (!self || *once)
            return;
        *once = true;
        self->release(caller);
        if (interactive && self->m_generation == generation && self->m_busy)
            self->m_busy = false;
        self->schedule();
    };
}

void CommandQueue::run(Job job, Done done)
{
    if (!m_gate) {
        job(std::move(done));
        return;
    }
    m_gate([job = std::move(job), done = std::move(done)] { job(done); });
}

bool CommandQueue::runInteractive()
{
    if (m_busy || m_interactive.empty())
        return false;
    if (QWindow *modal = QGuiApplication::modalWindow(); modal && modal->isVisible()) {
        waitFor(modal);
        return false;
    }
    Waiting waiting = std::move(m_interactive.front());
    m_interactive.pop_front();
    m_busy = true;
    ++m_generation;
    run(std::move(waiting.job), doneFor(waiting.caller, true));
    return true;
}

void CommandQueue::runPass()
{
    const QPointer<CommandQueue> self(this);
    // One turn of each caller waiting now; those that come during the pass wait for the next.
    int ran = 0;
    for (std::size_t turns = m_turns.size(); turns > 0 && ran < maxPerPass && self; --turns, ++ran) {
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
        run(std::move(job), doneFor(caller, false));
    }
    if (!self)
        return;
    runInteractive();
    if (self)
        schedule();
}
