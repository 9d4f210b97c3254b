#include "framework/foundation/FileWatch.h"

#include "platform/Dispatch.h"
#include "platform/FileMonitor.h"

#include <QMutex>
#include <QPointer>

class FileWatch::Private
{
public:
    mutable QMutex mutex;
    std::function<void()> didUpdate;
    std::function<void(const QUrl &)> didChangeURL;
    QUrl url;
    // Lives on the main thread, where its signals are emitted.
    platform::FileMonitor *monitor = nullptr;

    void changed()
    {
        std::function<void()> callback;
        {
            QMutexLocker lock(&mutex);
            callback = didUpdate;
        }
        if (callback)
            callback();
    }

    void moved(const QString &newPath)
    {
        std::function<void(const QUrl &)> callback;
        const QUrl newUrl = QUrl::fromLocalFile(newPath);
        {
            QMutexLocker lock(&mutex);
            url = newUrl;
            callback = didChangeURL;
        }
        if (callback)
            callback(newUrl);
    }
};

FileWatch::FileWatch(const QUrl &url)
    : d(std::make_unique<Private>())
{
    d->url = url;
    // The monitor is made, used and destroyed on the main thread, so that every report
    // arrives there whichever thread owns the watch.
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return; // nothing on disk to watch
    Private *p = d.get();
    platform::dispatchMainSync([p, path = url.toLocalFile()] {
        p->monitor = new platform::FileMonitor(path);
        QObject::connect(p->monitor, &platform::FileMonitor::changed, p->monitor, [p] { p->changed(); });
        QObject::connect(
            p->monitor, &platform::FileMonitor::moved, p->monitor, [p](const QString &newPath) { p->moved(newPath); });
    });
}

FileWatch::~FileWatch()
{
    stop();
}

std::function<void()> FileWatch::didUpdate() const
{
    QMutexLocker lock(&d->mutex);
    return d->didUpdate;
}

void FileWatch::setDidUpdate(std::function<void()> didUpdate)
{
    QMutexLocker lock(&d->mutex);
    d->didUpdate = std::move(didUpdate);
}

std::function<void(const QUrl &)> FileWatch::didChangeURL() const
{
    QMutexLocker lock(&d->mutex);
    return d->didChangeURL;
}

void FileWatch::setDidChangeURL(std::function<void(const QUrl &)> didChangeURL)
{
    QMutexLocker lock(&d->mutex);
    d->didChangeURL = std::move(didChangeURL);
}

QUrl FileWatch::url() const
{
    QMutexLocker lock(&d->mutex);
    return d->url;
}

void FileWatch::stop()
{
    Private *p = d.get();
    if (!p->monitor)
        return;
    platform::dispatchMainSync([p] {
        delete p->monitor;
        p->monitor = nullptr;
    });
}
