#include "platform/InstanceNameQueue.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QRegularExpression>

namespace platform {

namespace {

const QString errorDomain = QStringLiteral("quillary.instances");
// What the bus answers when asked about a name nobody has or queues for.
const QString noOwnerError = QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner");

QDBusConnection connectionNamed(const QString &name)
{
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

// A call to the bus itself, answered or failed within the time-out.
Result<QDBusMessage> callBus(const QString &connectionName, const QString &method, const QVariantList &arguments,
    std::chrono::milliseconds timeout)
{
    QDBusConnection bus = connectionNamed(connectionName);
    if (!bus.isConnected())
        return failure(Error(errorDomain, 1, QStringLiteral("There is no session bus.")));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage && reply.errorName() != noOwnerError)
        return failure(Error(errorDomain, 2, reply.errorMessage()));
    return reply;
}

} // namespace

InstanceNameQueue::InstanceNameQueue(QString busName, std::chrono::milliseconds timeout, QString connectionName)
    : m_busName(std::move(busName))
    , m_timeout(timeout)
    , m_connectionName(std::move(connectionName))
{ }

bool InstanceNameQueue::isValidBusName(const QString &name)
{
    // Two or more elements of letters, digits, "_" and "-", none starting with a digit; at
    // most 255 characters.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*(\\.[A-Za-z_-][A-Za-z0-9_-]*)+$"));
    return name.size() <= 255 && pattern.match(name).hasMatch();
}

Result<void> InstanceNameQueue::join() const
{
    if (!isValidBusName(m_busName))
        return failure(Error(errorDomain, 3, QStringLiteral("Not a bus name: ") + m_busName));
    // Flags 0: queue behind the owner, never take the name from it.
    const auto reply = callBus(m_connectionName, QStringLiteral("RequestName"),
        {m_busName, QVariant::fromValue(uint(0))}, m_timeout);
    if (!reply)
        return failure(reply.error());
    return {};
}

Result<int> InstanceNameQueue::count() const
{
    if (!isValidBusName(m_busName))
        return failure(Error(errorDomain, 3, QStringLiteral("Not a bus name: ") + m_busName));
    const auto reply = callBus(m_connectionName, QStringLiteral("ListQueuedOwners"), {m_busName}, m_timeout);
    if (!reply)
        return failure(reply.error());
    // Nobody queues for the name: no copy is running.
    if (reply->type() != QDBusMessage::ReplyMessage)
        return 0;
    const QVariantList arguments = reply->arguments();
    if (arguments.isEmpty())
        return 0;
    return int(arguments.first().toStringList().size());
}

} // namespace platform
