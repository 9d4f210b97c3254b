#include "app/scripting/CommandQueue.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

CommandQueue::CommandQueue(QObject *parent)
    : QObject(parent)
{ }

CommandQueue::~CommandQueue() = default;

void CommandQueue::enqueue(Job job)
{
    m_jobs.push_back(std::move(job));
    schedule();
}

void CommandQueue::schedule()
{
    if (m_scheduled || m_busy || m_jobs.empty())
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        runNext();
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

void CommandQueue::runNext()
{
    if (m_busy || m_jobs.empty())
        return;
    if (QWindow *modal = QGuiApplication::modalWindow(); modal && modal->isVisible()) {
        waitFor(modal);
        return;
    }
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_busy = true;
    const quint64 generation = ++m_generation;
    QPointer<CommandQueue> self(this);
    job([self, generation] {
        if (!self || self->m_generation != generation || !self->m_busy)
            return;
        self->m_busy = false;
        self->schedule();
    });
}
