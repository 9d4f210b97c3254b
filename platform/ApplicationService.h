#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace platform {

// Keeps one instance of the program per session, and is how the rest of the desktop
// reaches it: the first process owns the session-bus name (the bundle identifier) and
// serves org.freedesktop.Application at the object path; a later process hands its URLs to
// the first one's Open (or, without URLs, calls Activate: the desktop's "reopen") and ends.
//
// Without a session bus the program runs alone (one line in the log): nothing can reach
// it from outside then, and nothing keeps a second copy from starting.
class ApplicationService : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        // This process owns the name and serves the interface.
        primary,
        // Another process owns the name: hand over with handOver() and end.
        secondary,
        // No session bus, or the name could not be had for another reason.
        alone,
    };

    static QString defaultServiceName();
    static QString defaultObjectPath();

    explicit ApplicationService(QString serviceName = defaultServiceName(), QString objectPath = defaultObjectPath(),
        QObject *parent = nullptr);
    ~ApplicationService() override;

    // Registers the object, then asks for the name without queueing: whoever gets it
    // first is the one instance. Call once, before the event loop runs.
    Role registerInstance();
    Role role() const;

    // As a secondary: Open with the URLs, or Activate when there are none. Waits for the
    // first instance's answer; false when it did not take them (it is gone, or the call
    // timed out).
    bool handOver(const QStringList &urls) const;

Q_SIGNALS:
    // From other processes, on the main thread.
    void activateRequested();
    void openRequested(const QStringList &urls);
    void actionRequested(const QString &name, const QVariantList &parameters);

private:
    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
