#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <deque>
#include <functional>

// Paces the large answers (the whole tree, the lists of every workspace, searches) of callers
// that ask faster than they read. A request that comes while an earlier large answer to the
// same caller is still being made, or waits, was sent without waiting for that answer: such a
// caller, once it has maxUnreadPerCaller answers it has not read yet, gets its next one only
// once it has read one, which its answer to a Ping sent right after that answer shows (messages
// reach a connection in order, and every bus library answers Ping as it reads), or once it
// left, or after a while. A caller that floods, or never reads, so holds a few large answers of
// the program's at a time, not one per call; one that asks again only after its answer came
// (a script's calls one after another, busctl, a blocking client that answers no Ping while it
// waits) is never held up. Only maxOut answers are out at once for everyone together, taken in
// turn by caller. A caller may have a few waiting; past that a request is not taken (its caller
// is to be answered LimitsExceeded). Main thread only.
class AnswerPacer : public QObject
{
    Q_OBJECT

public:
    // Called on the main thread once the answer was handed to the connection.
    using Sent = std::function<void()>;
    // Makes and sends one answer, then calls its Sent.
    using Work = std::function<void(Sent sent)>;

    static constexpr qsizetype maxUnreadPerCaller = 2;
    static constexpr qsizetype maxWaitingPerCaller = 4;
    static constexpr qsizetype maxOut = 16;

    AnswerPacer(QDBusConnection connection, QObject *parent);
    ~AnswerPacer() override;

    // Runs the work now, or when the caller's turn comes; false when the caller has
    // maxWaitingPerCaller waiting already (the work is dropped).
    bool run(const QString &caller, Work work);
    // The caller left: what it had waiting is dropped, and its answers out no longer count.
    void forget(const QString &caller);

    qsizetype waitingCount() const;
    qsizetype outCount() const { return m_outTotal; }

Q_SIGNALS:
    // The last answer out was read (or its caller left): no large answer is held anywhere now,
    // neither in the making nor in a connection's queue.
    void allRead();

private:
    void next();
    void sent(const QString &caller, quint64 ticket);
    void read(const QString &caller, quint64 ticket);

    QDBusConnection m_connection;
    struct Waiting
    {
        Work work;
        // Sent while an earlier answer to the caller was still being made or waited.
        bool pipelined = false;
    };
    QHash<QString, std::deque<Waiting>> m_waiting;
    // Answers being made or written for each caller, not yet handed to the connection.
    QHash<QString, int> m_making;
    // Callers with work waiting, in turn.
    std::deque<QString> m_turns;
    // The answers out of each caller (made, sent or not yet read), by ticket.
    QHash<QString, QList<quint64>> m_out;
    qsizetype m_outTotal = 0;
    quint64 m_nextTicket = 0;
};
