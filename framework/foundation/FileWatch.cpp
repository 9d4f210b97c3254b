/*
 * Connects a file monitor to two replaceable closures and keeps the watched location current. The
 * constructor makes a monitor only for a local file; its signals reach Private::changed() and
 * Private::moved(), which call whichever closure is set at that moment. stop() deletes the monitor
 * but keeps the URL and the closures, and no method starts it again, so a new watch needs a new
 * object.
 */
#include "framework/foundation/FileWatch.h"

#include "platform/FileMonitor.h"

#include <QCoreApplication>
#include <QThread>

class FileWatch::Private
{
public:
    std::function<void()> didUpdate;
    std::function<void(const QUrl &)> didChangeURL;
    QUrl url;
    std::unique_ptr<platform::FileMonitor> monitor;

    void changed()
    {
        // A copy: the closure may replace itself or stop the watch.
        if (auto callback = didUpdate)
            callback();
    }

    void moved(const QString &newPath)
    {
        // Updated before the closure runs, so that url() already gives the new location inside it,
        // and also when no closure is set.
        url = QUrl::fromLocalFile(newPath);
        if (auto callback = didChangeURL)
            callback(url);
    }
};

FileWatch::FileWatch(const QUrl &url)
    : d(std::make_unique<Private>())
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    d->url = url;
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return; // nothing on disk to watch
    d->monitor = std::make_unique<platform::FileMonitor>(url.toLocalFile());
    // The lambdas can hold a plain pointer because Private owns the monitor, whose connections end
    // with it.
    Private *p = d.get();
    QObject::connect(p->monitor.get(), &platform::FileMonitor::changed, p->monitor.get(), [p] { p->changed(); });
    QObject::connect(p->monitor.get(), &platform::FileMonitor::moved, p->monitor.get(),
        [p](const QString &newPath) { p->moved(newPath); });
}

FileWatch::~FileWatch()
{
    stop();
}

std::function<void()> FileWatch::didUpdate() const
{
    return d->didUpdate;
}

void FileWatch::setDidUpdate(std::function<void()> didUpdate)
{
    d->didUpdate = std::move(didUpdate);
}

std::function<void(const QUrl &)> FileWatch::didChangeURL() const
{
    return d->didChangeURL;
}

void FileWatch::setDidChangeURL(std::function<void(const QUrl &)> didChangeURL)
{
    d->didChangeURL = std::move(didChangeURL);
}

QUrl FileWatch::url() const
{
    return d->url;
}

void FileWatch::stop()
{
    // Deleting the monitor takes its connections along: nothing is reported after this.
    d->monitor.reset();
}
