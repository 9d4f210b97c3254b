#pragma once

#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QWindow;

// Runs the requests that arrive from other programs one at a time, in the order they came,
// each from the main event loop rather than from inside the delivery of its message. A request
// is done when it calls its `done`; a request that shows an alert is done once the alert was
// answered, and those that arrive meanwhile wait their turn. While any modal window is up (an
// alert the user opened, the licence agreement), no request starts: the queue goes on when that
// window closes. Main thread only.
class CommandQueue : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void()>;
    using Job = std::function<void(Done done)>;

    explicit CommandQueue(QObject *parent = nullptr);
    ~CommandQueue() override;

    void enqueue(Job job);
    // Requests waiting, the one running not counted.
    qsizetype pendingCount() const { return qsizetype(m_jobs.size()); }
    bool isBusy() const { return m_busy; }

private:
    void schedule();
    void runNext();
    void waitFor(QWindow *modal);

    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_scheduled = false;
    // Bumped by each job that starts, so that a late `done` of an earlier one changes nothing.
    quint64 m_generation = 0;
    QPointer<QWindow> m_waitingFor;
    QMetaObject::Connection m_waitConnection;
};
