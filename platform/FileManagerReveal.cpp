/*
 * Sends the local URLs to the desktop's file manager in one asynchronous D-Bus call and falls back
 * to opening a folder. The fallback runs at once when there is no session bus, or later from the
 * reply handler when the call fails. Either way it opens the parent folder of the first local URL
 * only.
 */
#include "platform/FileManagerReveal.h"

#include "platform/Logging.h"
#include "platform/UrlOpener.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace platform {

namespace {

void openWithDefaultApplication(const QUrl &folder)
{
    const Result<void> opened = UrlOpener::open(folder);
    if (!opened)
        qCWarning(lcDesktop) << "Could not show the item in the file manager:" << opened.error().localizedDescription();
}

} // namespace

void FileManagerReveal::showItems(const QList<QUrl> &urls)
{
    showItems(urls, openWithDefaultApplication);
}

void FileManagerReveal::showItems(const QList<QUrl> &urls, FolderOpener openFolder)
{
    // An empty openFolder turns the fallback off. For /a/b/ the cleaned path is /a/b and the
    // folder opened is /a; uncleaned, the final slash would give /a/b itself.
    const auto openContainingFolder = [openFolder](const QUrl &url) {
        if (openFolder)
            // The folder that holds the item, also for a folder written with a final slash.
            openFolder(QUrl::fromLocalFile(QFileInfo(QDir::cleanPath(url.toLocalFile())).absolutePath()));
    };
    QList<QUrl> local;
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            local.append(url);
    }
    if (local.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openContainingFolder(local.first());
        return;
    }
    QStringList uris;
    for (const QUrl &url : std::as_const(local))
        uris.append(QString::fromUtf8(url.toEncoded()));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // ShowItems takes a startup id as its second argument; it is left empty here.
    call << uris << QString();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // Copied for the handler, which runs after this function and its list are gone.
    const QUrl first = local.first();
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [first, openContainingFolder](QDBusPendingCallWatcher *finished) {
        // The watcher has no parent, so it has to delete itself, and only later because its own
        // signal is still being delivered.
        finished->deleteLater();
        if (finished->isError())
            openContainingFolder(first);
    });
}

} // namespace platform
