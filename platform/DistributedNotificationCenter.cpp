#include "platform/DistributedNotificationCenter.h"

#include "platform/ApplicationService.h"
#include "platform/Bundle.h"
#include "platform/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace platform {

namespace {

bool isValidMemberName(const QString &name)
{
    static const QRegularExpression member(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,254}$"));
    return member.match(name).hasMatch();
}
} // namespace

DistributedNotificationCenter &DistributedNotificationCenter::defaultCenter()
{
    static DistributedNotificationCenter center(ApplicationService::defaultObjectPath(), defaultInterface());
    return center;
}

QString DistributedNotificationCenter::defaultInterface()
{
    return Bundle::main().identifier;
}

DistributedNotificationCenter::DistributedNotificationCenter(QString objectPath, QString interface)
    : m_objectPath(std::move(objectPath))
    , m_interface(std::move(interface))
{ }

DistributedNotificationCenter::~DistributedNotificationCenter() = default;

bool DistributedNotificationCenter::post(const QString &name, const QString &object) const
{
    if (!isValidMemberName(name)) {
        qCWarning(lcPlatform).noquote() << "Not a notification name that can be sent:" << name;
        return false;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform).noquote() << "No session bus: the notification" << name << "was not sent";
        return false;
    }
    QDBusMessage signal = QDBusMessage::createSignal(m_objectPath, m_interface, name);
    signal << object;
    if (!bus.send(signal)) {
        qCWarning(lcPlatform).noquote()
            << "Could not send the notification" << name << ":" << bus.lastError().message();
        return false;
    }
    return true;
}

} // namespace platform
