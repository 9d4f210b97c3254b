/*
 * Drives a file previewer over the session bus without blocking. showFile() first goes through
 * checkAvailable(), which asks the bus whether the service name is owned or could be started, and
 * only then sends ShowFile. Each question goes through call(), which hands back a reply or an
 * error later, from the event loop. The answers are tied to the previewer object: once it is
 * destroyed, callbacks still waiting are dropped.
 */
#include "platform/FilePreviewer.h"

#include "platform/Logging.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");

int milliseconds(std::chrono::milliseconds duration)
{
    // QtDBus takes -1 as a request for its default timeout, so zero and negative durations become
    // 1; durations too long for an int are cut to its maximum.
    return int(std::clamp<std::chrono::milliseconds::rep>(duration.count(), 1, std::numeric_limits<int>::max()));
}

// The previewer's object and interface, whatever name it holds on the bus.
const QString previewerPath = QStringLiteral("/org/gnome/NautilusPreviewer");
const QString previewerInterface = QStringLiteral("org.gnome.NautilusPreviewer");

// Runs the call and hands its reply to done once it arrives (or fails, or times out); nothing
// when the previewer object went away first.
void call(FilePreviewer *owner, const QDBusMessage &message, std::chrono::milliseconds timeout,
    std::function<void(const QDBusPendingCall &)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        // The failure is delivered through the event loop, so a caller never sees done run before
        // call() returns.
        QTimer::singleShot(0, owner, [done = std::move(done)] {
            done(QDBusPendingCall::fromError(QDBusError(QDBusError::Disconnected, QString())));
        });
        return;
    }
    // As a child of the owner the watcher goes away with it, and so does the pending callback.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, milliseconds(timeout)), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [done = std::move(done)](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        done(*finished);
    });
}

} // namespace

FilePreviewer::FilePreviewer(QString serviceName, QObject *parent)
    : QObject(parent)
    , m_serviceName(std::move(serviceName))
{ }

FilePreviewer::~FilePreviewer() = default;

// Answers true if the name has an owner or the bus lists it as activatable. An error or timeout in
// either question counts as not available.
void FilePreviewer::checkAvailable(std::function<void(bool)> answer)
{
    QDBusMessage hasOwner = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("NameHasOwner"));
    hasOwner << m_serviceName;
    call(this, hasOwner, m_ownerTimeout, [this, answer = std::move(answer)](const QDBusPendingCall &reply) {
        const QDBusPendingReply<bool> owned = reply;
        if (owned.isValid() && owned.value()) {
            answer(true);
            return;
        }
        // A reply that gets past this check is a valid "no owner", the one case that needs the
        // second question.
        if (owned.isError()) {
            qCDebug(lcDesktop) << "No file previewer:" << owned.error().message();
            answer(false);
            return;
        }
        // Not running: the bus may still start it on the first call.
        const QDBusMessage activatable
            = QDBusMessage::createMethodCall(busService, busPath, busService, QStringLiteral("ListActivatableNames"));
        // The answer is copied, not moved, because captures are const inside this lambda.
        call(this, activatable, m_ownerTimeout, [this, answer](const QDBusPendingCall &names) {
            const QDBusPendingReply<QStringList> listed = names;
            answer(listed.isValid() && listed.value().contains(m_serviceName));
        });
    });
}

void FilePreviewer::showFile(const QUrl &file, quint32 windowId, bool closeIfShown, std::function<void(bool)> answer)
{
    if (!file.isLocalFile()) {
        // Deferred so that the answer comes after showFile() has returned, as it does on the bus
        // path.
        QTimer::singleShot(0, this, [answer = std::move(answer)] { answer(false); });
        return;
    }
    checkAvailable([this, file, windowId, closeIfShown, answer = std::move(answer)](bool available) {
        if (!available) {
            answer(false);
            return;
        }
        sendShowFile(file, windowId, closeIfShown, answer);
    });
}

// Sends ShowFile with its close flag set and waits for no reply, so a failure goes unnoticed by
// the caller.
void FilePreviewer::closeFile(const QUrl &file, quint32 windowId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!file.isLocalFile() || !bus.isConnected())
        return;
    QDBusMessage close
        = QDBusMessage::createMethodCall(m_serviceName, previewerPath, previewerInterface, QStringLiteral("ShowFile"));
    // The cast keeps the bits of the window id: 4294967295 travels as -1.
    close << QString::fromUtf8(file.toEncoded()) << qint32(windowId) << true;
    // Without this the bus could start the previewer merely to be told to close a file.
    close.setAutoStartService(false);
    bus.send(close);
}

void FilePreviewer::sendShowFile(const QUrl &file, quint32 windowId, bool closeIfShown, std::function<void(bool)> answer)
{
    QDBusMessage show
        = QDBusMessage::createMethodCall(m_serviceName, previewerPath, previewerInterface, QStringLiteral("ShowFile"));
    // The window id travels as the signed 32-bit integer the interface declares.
    show << QString::fromUtf8(file.toEncoded()) << qint32(windowId) << closeIfShown;
    // A message may start its service by default, so this call can reach a previewer that was only
    // activatable; it has a timeout of its own.
    call(this, show, m_showTimeout, [answer = std::move(answer)](const QDBusPendingCall &reply) {
        if (reply.isError())
            qCDebug(lcDesktop) << "The file previewer did not take the file:" << reply.error().message();
        // True means that the call was answered without an error within the timeout, and says
        // nothing more about what is on the screen.
        answer(!reply.isError());
    });
}

} // namespace platform
