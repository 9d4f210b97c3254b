#include "platform/ApplicationService.h"

#include "platform/Bundle.h"
#include "platform/Logging.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVariantMap>

namespace platform {

namespace {

constexpr const char *applicationInterface = "org.freedesktop.Application";
// A first instance that is busy (a modal alert runs its own loop and still answers)
// answers within this time; past it the hand-over counts as failed.
constexpr int handOverTimeoutMs = 10000;

} // namespace

// The freedesktop interface. Its methods run on the main thread as D-Bus calls arrive;
// they only pass the request on.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ApplicationAdaptor(ApplicationService *service)
        : QDBusAbstractAdaptor(service)
        , m_service(service)
    { }

public Q_SLOTS:
    void Activate(const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        const QPointer<ApplicationService> service = m_service;
        m_service->deliver([service] {
            if (service)
                Q_EMIT service->activateRequested();
        });
    }
    void Open(const QStringList &uris, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        const QPointer<ApplicationService> service = m_service;
        m_service->deliver([service, uris] {
            if (service)
                Q_EMIT service->openRequested(uris);
        });
    }
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        const QPointer<ApplicationService> service = m_service;
        m_service->deliver([service, actionName, parameter] {
            if (service)
                Q_EMIT service->actionRequested(actionName, parameter);
        });
    }

private:
    ApplicationService *m_service;
};

class ApplicationService::Private
{
public:
    QString serviceName;
    QString objectPath;
    Role role = Role::alone;
    bool registered = false;
    bool delivering = false;
    // The requests that came before delivering began, in order.
    QList<std::function<void()>> held;
};

QString ApplicationService::defaultServiceName()
{
    return Bundle::main().identifier;
}

QString ApplicationService::defaultObjectPath()
{
    // "com.kivora.Quillary" -> "/com/kivora/Quillary", as the freedesktop rules derive it.
    QString path = QLatin1Char('/') + Bundle::main().identifier;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

ApplicationService::ApplicationService(QString serviceName, QString objectPath, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->serviceName = std::move(serviceName);
    d->objectPath = std::move(objectPath);
    new ApplicationAdaptor(this);
}

ApplicationService::~ApplicationService()
{
    if (d->registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(d->objectPath);
        if (d->role == Role::primary)
            bus.unregisterService(d->serviceName);
    }
}

ApplicationService::Role ApplicationService::registerInstance(std::chrono::milliseconds waitForRelease)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform).noquote()
            << "No session bus: running alone, without a single-instance check or URL hand-over ("
            << bus.lastError().message() << ")";
        d->role = Role::alone;
        return d->role;
    }
    // The object is there before the name is: a second process that sees the name can
    // call at once.
    if (!bus.registerObject(d->objectPath, this, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcPlatform).noquote() << "Could not register the application object at" << d->objectPath;
        d->role = Role::alone;
        return d->role;
    }
    d->registered = true;
    QDBusConnectionInterface *interface = bus.interface();
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = interface->registerService(
        d->serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        qCWarning(lcPlatform).noquote() << "Could not ask for the bus name" << d->serviceName << ":"
                                        << reply.error().message();
        d->role = Role::alone;
    } else if (reply.value() == QDBusConnectionInterface::ServiceRegistered
        || (waitForRelease > std::chrono::milliseconds::zero() && waitForName(waitForRelease))) {
        d->role = Role::primary;
    } else {
        bus.unregisterObject(d->objectPath);
        d->registered = false;
        d->role = Role::secondary;
    }
    return d->role;
}

bool ApplicationService::waitForName(std::chrono::milliseconds wait)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *interface = bus.interface();
    const auto ownsName = [&] { return interface->serviceOwner(d->serviceName).value() == bus.baseService(); };
    QEventLoop loop;
    // Connected before queueing, so that the bus's word that the name is ours is not missed.
    connect(interface, &QDBusConnectionInterface::serviceRegistered, &loop, [&](const QString &name) {
        if (name == d->serviceName)
            loop.quit();
    });
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> queued = interface->registerService(
        d->serviceName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!queued.isValid())
        return false;
    if (queued.value() == QDBusConnectionInterface::ServiceRegistered || ownsName())
        return true;
    qCInfo(lcPlatform).noquote() << "Waiting for the running instance to release" << d->serviceName;
    QTimer::singleShot(wait, &loop, &QEventLoop::quit);
    loop.exec();
    if (ownsName())
        return true;
    // Still held: leave the queue, so that the name does not come to a process that has
    // handed over and ended. It may have come in between; then it is ours after all.
    interface->unregisterService(d->serviceName);
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> last = interface->registerService(
        d->serviceName, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    const bool taken = last.isValid() && last.value() == QDBusConnectionInterface::ServiceRegistered;
    if (!taken)
        qCWarning(lcPlatform).noquote() << "The running instance kept" << d->serviceName << "; handing over to it";
    return taken;
}

ApplicationService::Role ApplicationService::role() const
{
    return d->role;
}

void ApplicationService::startDelivering()
{
    if (d->delivering)
        return;
    d->delivering = true;
    const QPointer<ApplicationService> self(this);
    while (self && !d->held.isEmpty())
        d->held.takeFirst()();
}

void ApplicationService::deliver(std::function<void()> request)
{
    if (d->delivering)
        request();
    else
        d->held.append(std::move(request));
}

bool ApplicationService::handOver(const QStringList &urls) const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(
            d->serviceName, d->objectPath, QLatin1String(applicationInterface), QStringLiteral("Activate"));
        call << QVariantMap();
    } else {
        call = QDBusMessage::createMethodCall(
            d->serviceName, d->objectPath, QLatin1String(applicationInterface), QStringLiteral("Open"));
        call << urls << QVariantMap();
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, handOverTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPlatform).noquote() << "The running instance did not take the request:" << reply.errorMessage();
        return false;
    }
    return true;
}

bool ApplicationService::deliverURLs(const QStringList &urls, const QString &programPath, QString *failure)
{
    const auto fail = [failure](const QString &reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            defaultServiceName(), defaultObjectPath(), QLatin1String(applicationInterface), QStringLiteral("Open"));
        call << urls << QVariantMap();
        const QDBusMessage reply = bus.call(call, QDBus::Block, handOverTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        // Only "nobody owns the name and the bus cannot start anyone" lets the program be
        // started here; any other failure may have reached an instance.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
            && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
            return fail(reply.errorMessage());
    }
    if (!QFileInfo(programPath).isExecutable())
        return fail(QStringLiteral("Quillary is not running and could not be started"));
    if (!QProcess::startDetached(programPath, urls))
        return fail(QStringLiteral("Quillary could not be started"));
    return true;
}

bool ApplicationService::handOverAction(const QString &name) const
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        d->serviceName, d->objectPath, QLatin1String(applicationInterface), QStringLiteral("ActivateAction"));
    call << name << QVariantList() << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, handOverTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcPlatform).noquote() << "The running instance did not take the action:" << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace platform

#include "ApplicationService.moc"
