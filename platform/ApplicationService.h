#pragma once

#include "platform/EarlyHandOver.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {

// Keeps one instance of the program per session, and is how the rest of the desktop
// reaches it: the first process owns the session-bus name (the bundle identifier) and
// serves org.freedesktop.Application at the object path; a later process hands its URLs to
// the first one's Open (or, without URLs, calls Activate: the desktop's "reopen") and ends.
// The calls are answered on a thread of the service's own as soon as the request is queued
// for the main thread, so a busy first instance still answers at once, and a caller that
// got no answer can tell that nothing was queued.
//
// Requests that come before the program is ready for them (while start-up still reads its
// files or shows an alert) are answered, held in order, and signalled once
// startDelivering() is called: none is lost.
//
// Without a session bus the program runs alone (one line in the log): nothing can reach
// it from outside then; the data folder's lock (app/main.cpp) keeps a second copy from
// running on the same data.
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
    // The option a program started in place of a quitting instance is given: it waits for
    // the name instead of handing over to the instance that is on its way out.
    static QString relaunchOption() { return QStringLiteral("--relaunched"); }
    // How long such a program waits for the name before it hands over after all.
    static constexpr std::chrono::milliseconds defaultReleaseWait = std::chrono::seconds(30);
    // How long a start that finds the data in use by a starting copy waits for it to own the
    // name (it reads its data and exports its objects first).
    static constexpr std::chrono::milliseconds defaultStartWait = std::chrono::seconds(20);
    // How long a later start waits for the running instance's answer (EarlyHandOver.h).
    static constexpr int handOverTimeoutMs = platform::handOverTimeoutMs;

    explicit ApplicationService(QString serviceName = defaultServiceName(), QString objectPath = defaultObjectPath(),
        QObject *parent = nullptr);
    ~ApplicationService() override;

    // Registers the object, then asks for the name without queueing: whoever gets it
    // first is the one instance. With a wait for release, a name that is taken is waited
    // for, up to that long (the instance that holds it is quitting); still taken then,
    // this process is a secondary after all. Call once, before the event loop runs.
    // The same as prepareInstance() and requestName() at once, for a program that serves
    // nothing else on the bus.
    Role registerInstance(std::chrono::milliseconds waitForRelease = std::chrono::milliseconds::zero());

    // The first half of registerInstance(), for a program that serves more objects: registers
    // the object and asks the bus whether another process owns the name. Secondary when one
    // does (unless `waitForRelease` is set: the one that owns it is quitting), alone without a
    // bus, else primary, which means "may become the instance": the program exports its other
    // objects now, then calls requestName(), so that a caller that sees the name finds every
    // object it names.
    Role prepareInstance(bool waitForRelease = false);
    // The second half: asks for the name as registerInstance() does; secondary when another
    // process took it meanwhile. After prepareInstance() answered primary. With a wait for
    // release, the calling thread is blocked while it waits (nothing of the program runs
    // meanwhile); the program waits with waitForRelease() first, and asks without a wait.
    Role requestName(std::chrono::milliseconds waitForRelease = std::chrono::milliseconds::zero());
    // For a start in place of a quitting instance, before it makes anything of its own: blocks
    // until nobody owns the name, up to the wait; true when nobody does. Like the other waits,
    // it runs no event loop on the calling thread.
    bool waitForRelease(std::chrono::milliseconds wait);
    // For a start that finds another copy using the data while nobody owns the name: that copy
    // is starting, and owns the name once it serves everything. Waits until some process owns
    // the name, up to the wait; true when one does.
    bool waitForInstance(std::chrono::milliseconds wait);
    Role role() const;

    // From now on the requests from other processes are signalled, those held first.
    void startDelivering();
    // The program has begun to quit: the name is released, and a request that still reaches
    // this instance is refused (as handOverQuittingError), since it would never be carried out;
    // its caller starts the program instead. Main thread; once is enough.
    void stopServing();

    // As a secondary: Open with the URLs, or Activate when there are none. Waits for the
    // first instance's answer, which says that the request is queued there (it is carried
    // out later); false when it did not take them (it is gone, or hung), with the reason in
    // error when given.
    bool handOver(const QStringList &urls, QString *error = nullptr) const;
    // For the program's companions (the login helper, the share target), which are not
    // instances: hands the URLs to the running instance's Open, as a second start of the
    // program does; the bus starts the program first when its D-Bus service file is installed.
    // When the bus has no one to ask, starts the program at programPath with the URLs as its
    // arguments instead (no shell). An instance that was asked but did not answer in time is
    // not started again: it may still take them. False, with the reason, when nothing took them.
    static bool deliverURLs(const QStringList &urls, const QString &programPath, QString *failure = nullptr);

    // As a secondary: ActivateAction with the action's name (one of the desktop entry's
    // actions). Waits for the answer as handOver() does.
    bool handOverAction(const QString &name, QString *error = nullptr) const;
    // Whether the last hand-over was refused by an instance that is quitting: nothing was
    // queued, and this process may become the instance once that one has gone.
    bool instanceWasQuitting() const;

Q_SIGNALS:
    // From other processes, on the main thread.
    void activateRequested();
    void openRequested(const QStringList &urls);
    void actionRequested(const QString &name, const QVariantList &parameters);

private:
    friend class ApplicationAdaptor;
    void deliver(std::function<void()> request);
    bool waitForName(std::chrono::milliseconds wait);

    class Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
