#include "platform/ApplicationService.h"

#include "platform/Async.h"
#include "platform/Bundle.h"
#include "platform/Logging.h"

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QVariantMap>

#include <atomic>

namespace platform {

namespace {

constexpr const char *applicationInterface = "org.freedesktop.Application";

} // namespace

// The object the interface is served on; its context lets the adaptor refuse a call.
class ApplicationEndpoint : public QObject, public QDBusContext
{
    Q_OBJECT
};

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
        if (refusedForQuit())
            return;
        queue([](ApplicationService *service) { Q_EMIT service->activateRequested(); });
    }
    void Open(const QStringList &uris, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        if (refusedForQuit())
            return;
        queue([uris](ApplicationService *service) { Q_EMIT service->openRequested(uris); });
    }
    void ActivateAction(const QString &actionName, const QVariantList &parameter, const QVariantMap &platformData)
    {
        Q_UNUSED(platformData);
        if (refusedForQuit())
            return;
        queue([actionName, parameter](ApplicationService *service) {
            Q_EMIT service->actionRequested(actionName, parameter);
        });
    }

private:
    // Once the program has begun to quit, a request queued for its main thread would never be
    // carried out, yet its caller would be told it was taken: it is refused instead, and the
    // caller starts the program, which takes the request once this instance has gone.
    bool refusedForQuit();

    // Queued calls from one thread to one receiver keep their order; one that is still
    // queued when the service goes is dropped with it (the service stops this thread first).
    void queue(std::function<void(ApplicationService *)> request)
    {
        ApplicationService *service = m_service;
        QMetaObject::invokeMethod(
            service,
            [service, request = std::move(request)] {
                service->deliver(platform::whileAlive(service, [service, request] { request(service); }));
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
    // Set on the main thread when the program begins to quit, read by the bus thread.
    std::atomic<bool> quitting = false;
    // Whether the last hand-over found the instance quitting.
    bool instanceWasQuitting = false;
    bool delivering = false;
    // The requests that came before delivering began, in order.
    QList<std::function<void()>> held;
    // The exported object and its adaptor live on this thread, which answers the calls.
    QThread busThread;
    ApplicationEndpoint *endpoint = nullptr;
};

bool ApplicationAdaptor::refusedForQuit()
{
    if (!m_service->d->quitting.load())
        return false;
    static_cast<ApplicationEndpoint *>(parent())
        ->sendErrorReply(QString::fromLatin1(handOverQuittingError), QStringLiteral("Quillary is quitting"));
    return true;
}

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
    d->endpoint = new ApplicationEndpoint;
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
    if (prepareInstance(waitForRelease > std::chrono::milliseconds::zero()) != Role::primary)
        return d->role;
    return requestName(waitForRelease);
}

ApplicationService::Role ApplicationService::prepareInstance(bool waitForRelease)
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
    if (!d->registered && !bus.registerObject(d->objectPath, d->endpoint, QDBusConnection::ExportAdaptors)) {
        qCWarning(lcPlatform).noquote() << "Could not register the application object at" << d->objectPath;
        d->role = Role::alone;
        return d->role;
    }
    d->registered = true;
    const QDBusReply<bool> owned = bus.interface()->isServiceRegistered(d->serviceName);
    if (owned.isValid() && owned.value() && !waitForRelease) {
        bus.unregisterObject(d->objectPath);
        d->registered = false;
        d->role = Role::secondary;
        return d->role;
    }
    d->role = Role::primary;
    return d->role;
}

ApplicationService::Role ApplicationService::requestName(std::chrono::milliseconds waitForRelease)
{
    if (d->role != Role::primary || !d->registered)
        return d->role;
    QDBusConnection bus = QDBusConnection::sessionBus();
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

namespace {

// Blocks the calling thread until the name's owner (empty when nobody owns it) is one that
// `settled` takes, or the wait passes; answers whether it was. The watch runs on a thread of
// its own, over a bus connection of its own, whose event loop is that thread's only one: the
// caller runs no loop while it waits, so nothing of the program (a queued call, a timer, a
// window's event) can run inside the wait. Owning a name is the bus's, not a connection's, so
// any connection sees it change.
bool waitForOwner(const QString &name, const std::function<bool(const QString &owner)> &settled,
    std::chrono::milliseconds wait)
{
    static std::atomic<int> serial = 0;
    const QString connectionName = QStringLiteral("quillary-owner-watch-%1").arg(++serial);
    bool reached = false;
    // Made and dropped on the watch's thread, which owns them.
    std::unique_ptr<QDBusServiceWatcher> watcher;
    QThread watch;
    watch.setObjectName(QStringLiteral("ApplicationService owner watch"));
    QObject::connect(
        &watch, &QThread::started, &watch,
        [&] {
            QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName);
            if (!bus.isConnected()) {
                QThread::currentThread()->quit();
                return;
            }
            // Watched before asking, so that a change in between is not missed.
            watcher = std::make_unique<QDBusServiceWatcher>(name, bus, QDBusServiceWatcher::WatchForOwnerChange);
            QObject::connect(watcher.get(), &QDBusServiceWatcher::serviceOwnerChanged, watcher.get(),
                [&](const QString &, const QString &, const QString &newOwner) {
                    if (settled(newOwner)) {
                        reached = true;
                        QThread::currentThread()->quit();
                    }
                });
            const QDBusReply<QString> owner = bus.interface()->serviceOwner(name);
            if (settled(owner.isValid() ? owner.value() : QString())) {
                reached = true;
                QThread::currentThread()->quit();
                return;
            }
            QTimer::singleShot(wait, watcher.get(), [] { QThread::currentThread()->quit(); });
        },
        Qt::DirectConnection);
    QObject::connect(
        &watch, &QThread::finished, &watch,
        [&] {
            watcher.reset();
            QDBusConnection::disconnectFromBus(connectionName);
        },
        Qt::DirectConnection);
    watch.start();
    watch.wait();
    return reached;
}

} // namespace

bool ApplicationService::waitForRelease(std::chrono::milliseconds wait)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    if (!bus.interface()->isServiceRegistered(d->serviceName).value())
        return true;
    qCInfo(lcPlatform).noquote() << "Waiting for the running instance to release" << d->serviceName;
    return waitForOwner(d->serviceName, [](const QString &owner) { return owner.isEmpty(); }, wait);
}

bool ApplicationService::waitForInstance(std::chrono::milliseconds wait)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (bus.interface()->isServiceRegistered(d->serviceName).value())
        return true;
    qCInfo(lcPlatform).noquote() << "Waiting for the starting instance to own" << d->serviceName;
    return waitForOwner(d->serviceName, [](const QString &owner) { return !owner.isEmpty(); }, wait);
}

bool ApplicationService::waitForName(std::chrono::milliseconds wait)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *interface = bus.interface();
    const QString self = bus.baseService();
    const auto ownsName = [&] { return interface->serviceOwner(d->serviceName).value() == self; };
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> queued = interface->registerService(
        d->serviceName, QDBusConnectionInterface::QueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!queued.isValid())
        return false;
    if (queued.value() == QDBusConnectionInterface::ServiceRegistered || ownsName())
        return true;
    qCInfo(lcPlatform).noquote() << "Waiting for the running instance to release" << d->serviceName;
    if (waitForOwner(d->serviceName, [&self](const QString &owner) { return owner == self; }, wait) || ownsName())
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

void ApplicationService::stopServing()
{
    if (d->quitting.exchange(true))
        return;
    // The name goes at once, so that a start from now on becomes the next instance (it waits
    // for this one to free the data) instead of handing its request to one that is going.
    if (d->role == Role::primary && d->registered) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.interface()->unregisterService(d->serviceName);
        qCInfo(lcPlatform).noquote() << "Quitting: released" << d->serviceName;
    }
}

bool ApplicationService::instanceWasQuitting() const
{
    return d->instanceWasQuitting;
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

bool callPrimary(const QDBusMessage &call, QString *error, bool *quitting)
{
    *quitting = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        if (error)
            *error = bus.lastError().message();
        return false;
    }
    const QDBusMessage reply = bus.call(call, QDBus::Block, ApplicationService::handOverTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *quitting = reply.errorName() == QLatin1String(handOverQuittingError);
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
    return callPrimary(call, error, &d->instanceWasQuitting);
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
            && reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
            && reply.errorName() != QLatin1String(handOverQuittingError))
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
    return callPrimary(call, error, &d->instanceWasQuitting);
}

} // namespace platform

#include "ApplicationService.moc"
