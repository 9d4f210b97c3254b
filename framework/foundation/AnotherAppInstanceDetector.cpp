/*
 * Counts the copies of an application through a queue for a shared bus name, and announces a
 * launch through a broadcast notification. Both detecting and listening go through join(), which
 * enters this copy in the queue at most once; detect() then reads the queue's length. The launch
 * methods act only when detect() answers true, and finish by queuing a quit. Bus failures are
 * logged and count as "no other copy", so the application still starts.
 */
#include "framework/foundation/AnotherAppInstanceDetector.h"

#include "framework/foundation/ApplicationExtensions.h"
#include "framework/foundation/Logging.h"
#include "platform/Bundle.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/InstanceNameQueue.h"

#include <QCoreApplication>

namespace {

AnotherAppInstanceDetector::AlertPresenter &alertPresenter()
{
    // One presenter for the whole process, built on first use, so it can be set before a detector
    // exists.
    static AnotherAppInstanceDetector::AlertPresenter presenter;
    return presenter;
}

} // namespace

QString AnotherAppInstanceDetector::instanceBusName(const QString &bundleIdentifier)
{
    return bundleIdentifier + QStringLiteral(".KivAppInstance");
}

AnotherAppInstanceDetector &AnotherAppInstanceDetector::instance()
{
    // Parented to the application object, so the first call belongs after that object is created.
    static AnotherAppInstanceDetector *detector = new AnotherAppInstanceDetector(Configuration(), QCoreApplication::instance());
    return *detector;
}

AnotherAppInstanceDetector::AnotherAppInstanceDetector(Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_center(std::make_unique<platform::DistributedNotificationCenter>(
          notificationObjectPath(), notificationInterface(), m_configuration.connectionName))
{ }

AnotherAppInstanceDetector::~AnotherAppInstanceDetector() = default;

void AnotherAppInstanceDetector::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

void AnotherAppInstanceDetector::join()
{
    const QString identifier = platform::Bundle::main().identifier;
    // m_joined is set only on success: a failed attempt is repeated with a new queue at the next
    // call, while a successful one keeps its place.
    if (identifier.isEmpty() || m_joined)
        return;
    m_queue = std::make_unique<platform::InstanceNameQueue>(
        instanceBusName(identifier), m_configuration.busTimeout, m_configuration.connectionName);
    if (const auto joined = m_queue->join(); !joined) {
        qCInfo(lcFoundation).noquote() << "Copies of the application cannot be counted:"
                                       << joined.error().localizedDescription();
        return;
    }
    m_joined = true;
}

bool AnotherAppInstanceDetector::detect()
{
    join();
    if (!m_joined)
        return false;
    const auto count = m_queue->count();
    if (!count) {
        qCInfo(lcFoundation).noquote() << "Copies of the application cannot be counted:"
                                       << count.error().localizedDescription();
        return false;
    }
    // The count includes this copy: 1 means it is alone, 2 that another one runs.
    return *count > 1;
}

void AnotherAppInstanceDetector::quit()
{
    terminateApplication();
}

void AnotherAppInstanceDetector::detectAndQuitIfLaunched(const QString &message, const QString &informativeText)
{
    if (!detect())
        return;
    if (alertPresenter())
        alertPresenter()(message, informativeText);
    else
        qCWarning(lcFoundation).noquote() << message << informativeText;
    // The quit is only queued for the event loop, so this returns and the caller's following code
    // still runs.
    quit();
}

void AnotherAppInstanceDetector::detectAndSendNotificationIfLaunched(
    const std::optional<QString> &message, const QString &informativeText)
{
    if (!detect())
        return;
    // Only an absent message skips the alert; an empty string still shows it.
    if (message) {
        if (alertPresenter())
            alertPresenter()(*message, informativeText);
        else
            qCWarning(lcFoundation).noquote() << *message << informativeText;
    }
    m_center->post(launchNotificationName(), QString(),
        QVariantMap {{bundleIdentifierKey(), platform::Bundle::main().identifier}});
    // The running copy must get the announcement although this one quits right away.
    if (!m_center->flush(m_configuration.busTimeout))
        qCInfo(lcFoundation) << "The bus did not confirm the launch announcement";
    quit();
}

void AnotherAppInstanceDetector::setOnReceiveLaunchNotification(std::function<void()> handler)
{
    // The observer reads this member on delivery, so a new handler takes effect without observing
    // again.
    m_onReceiveLaunchNotification = std::move(handler);
    // One observation is enough for any number of handlers set one after the other.
    if (!m_listening) {
        // Keeps the outcome of the registration, so a failed one is tried again when a handler is
        // next set.
        m_listening = m_center->addObserver(launchNotificationName(), this,
            [this](const QString &, const QVariantMap &userInfo) { didReceiveLaunchNotification(userInfo); });
    }
    // Joining is a call the bus answers after it took the observation's match rule: once a
    // later copy can count this one, this one hears its announcement.
    join();
}

void AnotherAppInstanceDetector::didReceiveLaunchNotification(const QVariantMap &userInfo)
{
    const QString identifier = platform::Bundle::main().identifier;
    if (identifier.isEmpty())
        return;
    const QVariant announced = userInfo.value(bundleIdentifierKey());
    // The type is checked first because toString() also converts other types: the number 42 would
    // otherwise match an identifier "42".
    if (announced.typeId() != QMetaType::QString || announced.toString() != identifier)
        return;
    if (m_onReceiveLaunchNotification)
        m_onReceiveLaunchNotification();
}
