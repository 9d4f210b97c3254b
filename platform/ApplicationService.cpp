#include "platform/ApplicationService.h"

#include "platform/Bundle.h"
#include "platform/Logging.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

namespace platform {

namespace {

constexpr const char *applicationInterface = "org.freedesktop.Application";

} // namespace

// The freedesktop interface. Its methods run on the service's own thread as D-Bus calls
// arrive, so that a call is answered while the main thread is busy (a long piece of work, a
// window that holds it): they only queue the request for the main thread, and the caller's
// answer goes out as soon as it is queued, never after it was carried out.
class ApplicationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    ApplicationAdaptor(QObject *endpoint, ApplicationService *service)
        : QDBusAbstractAdaptor(endpoint)
        , m_service(service)
    { }

public Q_SLOTS:
    void Activate(const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        queue([](ApplicationService *service) { Q_EMIT service->activateRequested(); });
    }
    void Open(const QStringList &uris, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        queue([uris](ApplicationService *service) { Q_EMIT service->openRequested(uris); });
    }
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        queue([actionName, parameter](ApplicationService *service) {
            Q_EMIT service->actionRequested(actionName, parameter);
        });
    }

private:
    // Queued calls from one thread to one receiver keep their order; one that is still
    // queued when the service goes is dropped with it (the service stops this thread first).
    void queue(std::function<void(ApplicationService *)> request)
    {
        ApplicationService *service = m_service;
        QMetaObject::invokeMethod(
            service,
            [service, request = std::move(request)] {
                const QPointer<ApplicationService> alive(service);
                service->deliver([alive, request] {
                    if (alive)
                        request(alive.data());
                });
            },
            Qt::QueuedConnection);
    }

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
    // The exported object and its adaptor live on this thread, which answers the calls.
    QThread busThread;
    QObject *endpoint = nullptr;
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
    d->endpoint = new QObject;
    new ApplicationAdaptor(d->endpoint, this);
    d->busThread.setObjectName(QStringLiteral("ApplicationService"));
}

ApplicationService::~ApplicationService()
{
    if (d->registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(d->objectPath);
        if (d->role == Role::primary)
            bus.unregisterService(d->serviceName);
    }
    // No call reaches the endpoint any more; it goes on its own thread, as that thread ends.
    // What it queued for this object is dropped with this object.
    if (d->busThread.isRunning()) {
        d->endpoint->deleteLater();
        d->busThread.quit();
        d->busThread.wait();
    } else {
        delete d->endpoint;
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
    if (!d->busThread.isRunning()) {
        d->endpoint->moveToThread(&d->busThread);
        d->busThread.start();
    }
    if (!bus.registerObject(d->objectPath, d->endpoint, QDBusConnection::ExportAdaptors)) {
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
    // The one loop of the program's own besides the application's: registerInstance() runs
    // before the program has any object, timer or window (main() calls it first), so nothing
    // of ours can run inside it; the bus connection's word that the name is ours comes through
    // this thread's event loop.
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

namespace {

bool callPrimary(const QDBusMessage &call, QString *error)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = bus.lastError().message();
        return false;
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, ApplicationService::handOverTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCInfo(lcPlatform).noquote() << "The running instance did not take the request:" << reply.errorMessage();
        if (error)
            *error = reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace

bool ApplicationService::handOver(const QStringList &urls, QString *error) const
{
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
    return callPrimary(call, error);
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
        const QDBusMessage reply = bus.call(call, QDBus::Block, ApplicationService::handOverTimeoutMs);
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

bool ApplicationService::handOverAction(const QString &name, QString *error) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        d->serviceName, d->objectPath, QLatin1String(applicationInterface), QStringLiteral("ActivateAction"));
    call << name << QVariantList() << QVariantMap();
    return callPrimary(call, error);
}

} // namespace platform

#include "ApplicationService.moc"
