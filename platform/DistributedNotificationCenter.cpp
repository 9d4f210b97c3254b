/*
 * Passes notifications between processes as D-Bus signals: the notification's name is the signal's
 * member name, sent under the center's interface. post() sends the object and, if there is one,
 * the user info; addObserver() hangs a NotificationReceiver on the caller's context, whose slot
 * unpacks those arguments again and calls the observer. The center holds only names and looks the
 * connection up for each operation, which answers false when the bus is not connected.
 */
#include "platform/DistributedNotificationCenter.h"

#include "platform/ApplicationService.h"
#include "platform/Bundle.h"
#include "platform/Logging.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QObject>
#include <QRegularExpression>

namespace platform {

namespace {

bool isValidMemberName(const QString &name)
{
    // One leading letter or underscore and up to 254 further characters make the 255 D-Bus allows:
    // "task_done2" passes, while "2nd", "a.b" and an empty name do not.
    static const QRegularExpression member(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,254}$"));
    return member.match(name).hasMatch();
}

QDBusConnection connectionNamed(const QString &name)
{
    // QDBusConnection(name) attaches to a connection already opened under that name and opens none
    // itself; when there is none, the callers' isConnected() check catches it.
    return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

// The user info of a received notification: a dictionary of variants, or nothing.
QVariantMap userInfoOf(const QVariant &argument)
{
    if (!argument.canConvert<QDBusArgument>())
        return {};
    const QDBusArgument dbusArgument = argument.value<QDBusArgument>();
    if (dbusArgument.currentSignature() != QStringLiteral("a{sv}"))
        return {};
    QVariantMap userInfo;
    dbusArgument >> userInfo;
    return userInfo;
}

// One observation: the bus calls its slot with each matching signal.
class NotificationReceiver : public QObject
{
    Q_OBJECT

public:
    NotificationReceiver(DistributedNotificationCenter::Observer observer, QObject *parent)
        : QObject(parent)
        , m_observer(std::move(observer))
    { }

public Q_SLOTS:
    // Taking the whole message lets one slot serve signals with one argument and with two. A
    // missing or non-string object arrives as an empty string, and the observer is still called.
    void received(const QDBusMessage &message)
    {
        const QVariantList arguments = message.arguments();
        QString object;
        if (!arguments.isEmpty() && arguments.first().typeId() == QMetaType::QString)
            object = arguments.first().toString();
        const QVariantMap userInfo = arguments.size() > 1 ? userInfoOf(arguments.at(1)) : QVariantMap();
        m_observer(object, userInfo);
    }

private:
    DistributedNotificationCenter::Observer m_observer;
};

} // namespace

DistributedNotificationCenter &DistributedNotificationCenter::defaultCenter()
{
    // Built on the first call, so the main bundle's identifier is read once, at that moment.
    static DistributedNotificationCenter center(ApplicationService::defaultObjectPath(), defaultInterface());
    return center;
}

QString DistributedNotificationCenter::defaultInterface()
{
    return Bundle::main().identifier;
}

DistributedNotificationCenter::DistributedNotificationCenter(QString objectPath, QString interface, QString connectionName)
    : m_objectPath(std::move(objectPath))
    , m_interface(std::move(interface))
    , m_connectionName(std::move(connectionName))
{ }

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

bool DistributedNotificationCenter::post(const QString &name, const QString &object) const
{
    return post(name, object, {});
}

bool DistributedNotificationCenter::post(const QString &name, const QString &object, const QVariantMap &userInfo) const
{
    if (!isValidMemberName(name)) {
        qCWarning(lcPlatform).noquote() << "Not a notification name that can be sent:" << name;
        return false;
    }
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected()) {
        qCInfo(lcPlatform).noquote() << "No session bus: the notification" << name << "was not sent";
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(m_objectPath, m_interface, name);
    signal << object;
    // Without user info the signal keeps its one argument, as listeners of the program's own
    // notifications expect.
    if (!userInfo.isEmpty())
        signal << QVariant::fromValue(userInfo);
    if (!bus.send(signal)) {
        qCWarning(lcPlatform).noquote()
            << "Could not send the notification" << name << ":" << bus.lastError().message();
        return false;
    }
    return true;
}

bool DistributedNotificationCenter::addObserver(const QString &name, QObject *context, Observer observer) const
{
    if (!isValidMemberName(name) || !context || !observer)
        return false;
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected()) {
        qCInfo(lcPlatform).noquote() << "No session bus: the notification" << name << "is not observed";
        return false;
    }
    // The context owns the receiver, so deleting the context ends the observation.
    auto *receiver = new NotificationReceiver(std::move(observer), context);
    // Empty service and path match every sender and object path; only interface and name select.
    // The slot is found by its text at run time, so renaming received() breaks this without a
    // compile error.
    if (!bus.connect(QString(), QString(), m_interface, name, receiver, SLOT(received(QDBusMessage)))) {
        qCWarning(lcPlatform).noquote() << "Could not observe the notification" << name << ":" << bus.lastError().message();
        delete receiver;
        return false;
    }
    return true;
}

bool DistributedNotificationCenter::flush(std::chrono::milliseconds timeout) const
{
    QDBusConnection bus = connectionNamed(m_connectionName);
    if (!bus.isConnected())
        return false;
    // The bus takes a connection's messages in order, so an answer to this Ping shows that signals
    // posted earlier have reached the bus, though not that observers have run. The calling thread
    // blocks meanwhile; an error or a timeout gives false.
    const QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(timeout.count()));
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace platform

#include "DistributedNotificationCenter.moc"
