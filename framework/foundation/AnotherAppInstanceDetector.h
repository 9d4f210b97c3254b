#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class DistributedNotificationCenter;
class InstanceNameQueue;
} // namespace platform

// Lets an application of the maker find out at launch whether another copy of it (same
// bundle identifier) already runs, and then quit with an alert, or tell the running copy and
// quit; the running copy listens and reacts (typically by coming forward). Copies count one
// another on the session bus: each copy that detects or listens queues for the name
// "<bundle identifier>.KivAppInstance". The announcement is the maker-wide notification
// "KivAppDidLaunch" with the user info {"bundleID": identifier}; copies of other
// applications of the maker post it too and are told apart by the identifier. Independent of
// any name the application owns to serve requests. Main thread only.
class AnotherAppInstanceDetector : public QObject
{
    Q_OBJECT

public:
    struct Configuration
    {
        // How long a call to the bus may take before the detector goes on without it.
        std::chrono::milliseconds busTimeout {2000};
        // The connection of this process to use; empty for the session bus (tests: a second
        // connection to a private bus stands for another copy).
        QString connectionName;
    };

    static QString launchNotificationName() { return QStringLiteral("KivAppDidLaunch"); }
    static QString bundleIdentifierKey() { return QStringLiteral("bundleID"); }
    // Where the maker's applications send and hear the announcement.
    static QString notificationObjectPath() { return QStringLiteral("/com/kivora/KivApp"); }
    static QString notificationInterface() { return QStringLiteral("com.kivora.KivApp"); }
    // The name the copies of an application queue for.
    static QString instanceBusName(const QString &bundleIdentifier);

    // The detector of the program, made on first use.
    static AnotherAppInstanceDetector &instance();

    explicit AnotherAppInstanceDetector(Configuration configuration, QObject *parent = nullptr);
    ~AnotherAppInstanceDetector() override;

    // Whether another copy of this application runs (this copy joins the count first).
    // False without a bundle identifier or a session bus.
    bool detect();
    // When another copy runs: shows the alert, and once it is dismissed quits.
    void detectAndQuitIfLaunched(const QString &message, const QString &informativeText);
    // When another copy runs: shows the alert when there is a message, tells the running copy
    // (the announcement, waiting until the bus has it) and quits.
    void detectAndSendNotificationIfLaunched(const std::optional<QString> &message, const QString &informativeText);

    // What to run when a later copy of this application announces its launch. Setting it
    // (again) makes this copy listen, once, and counts it as running: once a later copy
    // can count it, it hears that copy's announcement.
    void setOnReceiveLaunchNotification(std::function<void()> handler);
    // A received announcement: runs the handler when it names this application.
    void didReceiveLaunchNotification(const QVariantMap &userInfo);

    // How the alert is shown: a modal alert with the message, the informative text and one
    // button, returning once it is dismissed. The widgets library supplies it; without one
    // the alert is one line in the log.
    using AlertPresenter = std::function<void(const QString &message, const QString &informativeText)>;
    static void setAlertPresenter(AlertPresenter presenter);

private:
    void join();
    void quit();

    Configuration m_configuration;
    std::unique_ptr<platform::InstanceNameQueue> m_queue;
    std::unique_ptr<platform::DistributedNotificationCenter> m_center;
    std::function<void()> m_onReceiveLaunchNotification;
    bool m_listening = false;
    bool m_joined = false;
};
