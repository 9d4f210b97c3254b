#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>

class QWindow;

// Runs the requests that arrive from other programs, each from the main event loop rather than
// from inside the delivery of its message. A request is done when it calls its `done`.
//
// Two kinds wait differently. A request that may need the user's answer (a start or launch
// that can show an alert, the plug-in guide, a window to open) is `interactive`: those run one
// at a time, in the order they came, none while a modal window is up (an alert, the licence
// agreement, the plug-in guide); one that shows an alert is done once the alert was answered.
// Every other request (reads, and writes that need no answer of the user) is `immediate`: it
// runs in its caller's turn whatever window is up and whatever interactive request waits.
//
// Callers are served in turn: each pass of the event loop runs at most one immediate request of
// each caller, so one that floods the queue does not hold back another's. What one caller may
// have waiting or running is bounded (maxPerCaller), and so is the whole queue (maxTotal): a
// request past either is not taken, and its caller is to be answered LimitsExceeded.
//
// A request whose turn came runs through the gate when one is set (the program's holds every
// request until the licence agreement is accepted); it stays waiting or running, for the bounds
// and the order, until it is done.
// Main thread only.
class CommandQueue : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void()>;
    using Job = std::function<void(Done done)>;
    enum class Kind { immediate, interactive };

    static constexpr qsizetype maxPerCaller = 64;
    static constexpr qsizetype maxTotal = 4096;
    // The error name a request that was not taken is answered with.
    static QString limitsExceededError();

    explicit CommandQueue(QObject *parent = nullptr);
    ~CommandQueue() override;

    // Takes the job of the caller (a unique bus name; empty for one without a name); false when
    // the caller or the queue is at its bound: the job is dropped then, never run.
    bool enqueue(Job job, Kind kind = Kind::interactive, const QString &caller = {});
    // Requests waiting, those running not counted.
    qsizetype pendingCount() const;
    // Whether an interactive request is running (its alert may be open).
    bool isBusy() const { return m_busy; }
    // Requests of the caller waiting or running.
    qsizetype countOf(const QString &caller) const { return m_counts.value(caller); }

    using Gate = std::function<void(std::function<void()> run)>;
    void setGate(Gate gate) { m_gate = std::move(gate); }

private:
    struct Waiting
    {
        Job job;
        QString caller;
    };

    void schedule();
    void runPass();
    void takeInteractive();
    void waitFor(QWindow *modal);
    Done doneFor(const QString &caller, bool interactive);
    void release(const QString &caller);
    void post(Job job, Done done);

    std::deque<Waiting> m_interactive;
    // The immediate requests of each caller, and the callers with any, in turn.
    QHash<QString, std::deque<Job>> m_immediate;
    std::deque<QString> m_turns;
    // Requests of each caller waiting or running, and of everyone.
    QHash<QString, qsizetype> m_counts;
    qsizetype m_total = 0;
    bool m_busy = false;
    bool m_scheduled = false;
    // Bumped by each interactive job that starts, so that a late `done` of an earlier one
    // changes nothing.
    quint64 m_generation = 0;
    Gate m_gate;
    QPointer<QWindow> m_waitingFor;
    QMetaObject::Connection m_waitConnection;
};
