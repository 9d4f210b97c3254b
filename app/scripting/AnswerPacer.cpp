#include "app/scripting/AnswerPacer.h"

#include "platform/Async.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QMetaObject>

namespace {

// A caller that neither reads nor leaves still gets its next answer after this long: paced,
// not stopped.
constexpr int readTimeoutMs = 5000;

} // namespace

AnswerPacer::AnswerPacer(QDBusConnection connection, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
{ }

AnswerPacer::~AnswerPacer() = default;

bool AnswerPacer::run(const QString &caller, Work work)
{
    std::deque<Waiting> &waiting = m_waiting[caller];
    if (qsizetype(waiting.size()) >= maxWaitingPerCaller)
        return false;
    const bool pipelined = !waiting.empty() || m_making.value(caller) > 0;
    if (waiting.empty())
        m_turns.push_back(caller);
    waiting.push_back({std::move(work), pipelined});
    next();
    return true;
}

void AnswerPacer::forget(const QString &caller)
{
    m_waiting.remove(caller);
    m_making.remove(caller);
    std::erase(m_turns, caller);
    const auto out = m_out.find(caller);
    if (out == m_out.end())
        return;
    m_outTotal -= out->size();
    m_out.erase(out);
    next();
    if (m_outTotal == 0)
        Q_EMIT allRead();
}

qsizetype AnswerPacer::waitingCount() const
{
    qsizetype count = 0;
    for (const std::deque<Waiting> &waiting : m_waiting)
        count += qsizetype(waiting.size());
    return count;
}

void AnswerPacer::next()
{
    // Each caller in turn whose unread answers leave room, while fewer than maxOut are out.
    for (std::size_t tries = m_turns.size(); tries > 0 && m_outTotal < maxOut; --tries) {
        const QString caller = m_turns.front();
        m_turns.pop_front();
        const auto found = m_waiting.find(caller);
        if (found == m_waiting.end() || found->empty())
            continue;
        if (found->front().pipelined && m_out.value(caller).size() >= maxUnreadPerCaller) {
            m_turns.push_back(caller);
            continue;
        }
        Work work = std::move(found->front().work);
        found->pop_front();
        if (found->empty())
            m_waiting.erase(found);
        else
            m_turns.push_back(caller);
        const quint64 ticket = ++m_nextTicket;
        m_out[caller].append(ticket);
        ++m_outTotal;
        ++m_making[caller];
        work(platform::whileAlive(this, [this, caller, ticket] {
            // From the next pass of the event loop: the work may call this before it returns.
            QMetaObject::invokeMethod(this, [this, caller, ticket] { sent(caller, ticket); }, Qt::QueuedConnection);
        }));
    }
}

void AnswerPacer::sent(const QString &caller, quint64 ticket)
{
    if (const auto making = m_making.find(caller); making != m_making.end() && --making.value() <= 0)
        m_making.erase(making);
    if (!m_out.value(caller).contains(ticket))
        return;
    if (caller.isEmpty()) {
        // No name to ask: counted as read.
        read(caller, ticket);
        return;
    }
    QDBusMessage ping = QDBusMessage::createMethodCall(
        caller, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(ping, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, caller, ticket] {
        watcher->deleteLater();
        // Answered, gone, or out of time: the caller may have its next answer.
        read(caller, ticket);
    });
}

void AnswerPacer::read(const QString &caller, quint64 ticket)
{
    const auto found = m_out.find(caller);
    if (found == m_out.end() || !found->removeOne(ticket))
        return;
    --m_outTotal;
    if (found->isEmpty())
        m_out.erase(found);
    next();
    if (m_outTotal == 0)
        Q_EMIT allRead();
}
