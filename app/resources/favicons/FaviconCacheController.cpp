#include "app/resources/favicons/FaviconCacheController.h"

#include "app/resources/Logging.h"
#include "app/resources/favicons/FaviconCache.h"
#include "app/resources/favicons/FaviconStore.h"
#include "platform/ApplicationTeardown.h"
#include "platform/Dispatch.h"
#include "platform/FaviconDownloader.h"
#include "platform/OperationQueue.h"
#include "platform/Reachability.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QSaveFile>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <pthread.h>

namespace {

// What the refresh loop shares with the controller: the loop holds the controller only weakly,
// and must still be able to wait for the update queue and be woken to end.
struct LoopState
{
    explicit LoopState(int width)
        : updateQueue(std::make_unique<platform::OperationQueue>(QStringLiteral("Favicon updates"), width))
    { }

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        wake.notify_all();
        updateQueue->cancelAllOperations();
    }

    std::mutex mutex;
    std::condition_variable wake; // a step's download ended, or the loop is to stop
    bool stopped = false;
    std::unique_ptr<platform::OperationQueue> updateQueue;
};

// One download's end, claimed once: by its report or by its time-out, whichever comes first.
struct DownloadEnd
{
    bool claim() { return !claimed.exchange(true); }
    std::atomic<bool> claimed = false;
    bool reported = false; // guarded by LoopState::mutex
};

} // namespace

class FaviconCacheController::Private
{
public:
    Configuration configuration;
    std::shared_ptr<LoopState> loop;
    // The refresh loop waits for whole passes and the minute between them: a thread of its
    // own, never one of the shared global pool, whose other tasks (the workspace save among
    // them) would wait behind it for good where the pool has one thread.
    std::thread loopThread;
    std::atomic<bool> closed = false;
    // Guards `configuration.downloader`, which close() lets go of.
    mutable std::mutex downloaderMutex;

    std::shared_ptr<platform::FaviconDownloader> downloader() const
    {
        std::lock_guard lock(downloaderMutex);
        return configuration.downloader;
    }
};

FaviconCacheController::FaviconCacheController(Configuration configuration)
    : d(std::make_unique<Private>())
{
    configuration.maxConcurrentDownloads = std::max(1, configuration.maxConcurrentDownloads);
    d->loop = std::make_shared<LoopState>(configuration.maxConcurrentDownloads);
    d->configuration = std::move(configuration);
}

FaviconCacheController::~FaviconCacheController()
{
    close();
}

bool FaviconCacheController::isClosed() const
{
    return d->closed;
}

void FaviconCacheController::close()
{
    if (d->closed.exchange(true))
        return;
    d->loop->stop();
    if (d->loopThread.joinable()) {
        // Stopped, the loop ends within a moment: its waits wake on the stop, its steps have
        // ended when it does, and it never waits for the main thread. It lets go of the
        // controller only on the main thread, but without an application object that may
        // happen on the loop itself, which cannot wait for itself.
        if (d->loopThread.get_id() == std::this_thread::get_id())
            d->loopThread.detach();
        else
            d->loopThread.join();
    }
    // The downloader goes with its last owner, normally here: the network one ends its
    // downloads in flight (their completions find the controller closed) and joins its thread
    // before the network objects and the application they use are gone.
    std::shared_ptr<platform::FaviconDownloader> downloader;
    {
        std::lock_guard lock(d->downloaderMutex);
        downloader = std::move(d->configuration.downloader);
    }
    downloader.reset();
}

std::shared_ptr<FaviconCacheController> FaviconCacheController::create(Configuration configuration)
{
    // The last owner may let go on a download's thread or in an operation of the update queue;
    // the controller is destroyed on the main thread all the same, never inside its own queue.
    std::shared_ptr<FaviconCacheController> controller(
        new FaviconCacheController(std::move(configuration)), [](FaviconCacheController *owned) {
            if (!QCoreApplication::instance() || platform::isMainThread())
                delete owned;
            else
                platform::dispatchMain([owned] { delete owned; });
        });
    if (auto *app = QCoreApplication::instance()) {
        // Nothing is refreshed or downloaded while the application takes its objects down.
        // A process may also end without aboutToQuit: the application object's destruction
        // closes the controller all the same, before Qt's network state goes.
        std::weak_ptr<FaviconCacheController> weak = controller;
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [weak] {
            if (auto self = weak.lock())
                self->close();
        });
        platform::atApplicationTeardown(controller, [weak] {
            if (auto self = weak.lock())
                self->close();
        });
    }
    return controller;
}

std::shared_ptr<FaviconCacheController> FaviconCacheController::createForApplication(
    const std::shared_ptr<FaviconStore> &store)
{
    Configuration configuration;
    configuration.store = store;
    configuration.path = store->faviconFolder();
    configuration.downloader = platform::FaviconDownloader::createDefault();
    configuration.reachability = platform::Reachability::createDefault();
    auto controller = create(std::move(configuration));
    store->setCacheController(controller);
    controller->updateFavicons();
    return controller;
}

QString FaviconCacheController::path() const
{
    return d->configuration.path;
}

AbsoluteTime FaviconCacheController::now() const
{
    return d->configuration.clock ? AbsoluteTime::fromDateTime(d->configuration.clock()) : AbsoluteTime::now();
}

void FaviconCacheController::updateFavicons()
{
    if (m_isUpdating || d->closed)
        return;
    m_isUpdating = true;
    std::weak_ptr<FaviconCacheController> weak = weak_from_this();
    std::shared_ptr<LoopState> loop = d->loop;
    const auto interval = d->configuration.updateInterval;
    d->loopThread = std::thread([weak, loop, interval] {
        // Named, like the download thread, for debuggers and for the check that nothing of the
        // favicons runs on once the application object is gone.
        pthread_setname_np(pthread_self(), "Favicon refresh");
        for (;;) {
            {
                auto self = weak.lock();
                if (!self)
                    return;
                {
                    std::lock_guard lock(loop->mutex);
                    if (loop->stopped)
                        return;
                }
                for (const auto &cache : self->d->configuration.store->caches()) {
                    loop->updateQueue->addOperation([weak, cache] {
                        if (auto controller = weak.lock())
                            controller->updateFavicon(cache);
                    });
                }
            }
            // Cancelled operations count as finished; every running one ends within its time-out.
            loop->updateQueue->waitUntilAllOperationsAreFinished();
            std::unique_lock lock(loop->mutex);
            if (loop->wake.wait_for(lock, interval, [&] { return loop->stopped; }))
                return;
        }
    });
}

void FaviconCacheController::updateFavicon(const std::shared_ptr<FaviconCache> &cache)
{
    const AbsoluteTime now = this->now();
    const std::optional<AbsoluteTime> last = cache->lastUpdateDate();
    const AbsoluteTime due = last ? AbsoluteTime(last->secondsSinceReferenceDate() + double(refreshAge.count())) : now;
    if (cache->status() != FaviconCache::Status::NotDownloaded && !(due < now))
        return;

    const std::shared_ptr<platform::FaviconDownloader> downloader = d->downloader();
    if (!downloader)
        return; // closed
    auto end = std::make_shared<DownloadEnd>();
    std::weak_ptr<FaviconCacheController> weak = weak_from_this();
    std::shared_ptr<LoopState> loop = d->loop;
    const auto started = downloader->downloadPreferredFavicon(cache->url(), preferredIconSize.width(),
        preferredIconSize.height(), [weak, cache, now, end, loop](platform::FaviconDownloadResult result) {
            if (!end->claim())
                return;
            if (auto self = weak.lock(); self && !self->isClosed()) {
                const bool stored
                    = self->storeResult(cache, now, result ? std::optional<QImage>(*result) : std::nullopt,
                              result ? QString() : result.error().detail, false)
                          .has_value();
                if (stored) {
                    self->m_delegates.call([self, cache](FaviconCacheControllerDelegate &delegate) {
                        delegate.faviconDidUpdate(*self, cache);
                    });
                }
            }
            {
                std::lock_guard lock(loop->mutex);
                end->reported = true;
            }
            loop->wake.notify_all();
        });
    if (!started) {
        // Refused at once: nothing will report, so the step ends here and the record stays
        // as it was; the next pass asks again.
        qCDebug(lcFavicons, "favicon download refused: %s", qUtf8Printable(started.error().detail));
        return;
    }

    std::unique_lock lock(loop->mutex);
    const bool ended
        = loop->wake.wait_for(lock, d->configuration.downloadTimeout, [&] { return end->reported || loop->stopped; });
    lock.unlock();
    if (!ended && end->claim() && !isClosed()) {
        storeResult(cache, now, std::nullopt, QStringLiteral("no answer in time"), false);
    }
}

void FaviconCacheController::downloadFavicon(const std::shared_ptr<FaviconCache> &cache, Completion completion)
{
    // A request of the interface comes first: the refresh steps that have not started go, and
    // come back with the next pass.
    d->loop->updateQueue->cancelAllOperations();

    const std::shared_ptr<platform::FaviconDownloader> downloader = d->downloader();
    if (!downloader) {
        // Closed: nothing more is downloaded, and the record stays as it was.
        completion(std::nullopt);
        return;
    }
    auto end = std::make_shared<DownloadEnd>();
    std::weak_ptr<FaviconCacheController> weak = weak_from_this();
    const auto started = downloader->downloadPreferredFavicon(cache->url(), preferredIconSize.width(),
        preferredIconSize.height(), [weak, cache, end, completion](platform::FaviconDownloadResult result) {
            if (!end->claim())
                return;
            auto self = weak.lock();
            if (!self || self->isClosed()) {
                completion(std::nullopt);
                return;
            }
            completion(self->storeResult(cache, self->now(), result ? std::optional<QImage>(*result) : std::nullopt,
                result ? QString() : result.error().detail, true));
        });
    if (!started) {
        // Refused at once: the requester still gets its answer (no image: the store gives the
        // fallback), and the record stays as it was.
        qCInfo(lcFavicons, "favicon download refused: %s", qUtf8Printable(started.error().detail));
        completion(std::nullopt);
        return;
    }
    platform::dispatchMainAfter(d->configuration.downloadTimeout, [weak, cache, end, completion] {
        if (!end->claim())
            return;
        if (auto self = weak.lock(); self && !self->isClosed())
            self->storeResult(cache, self->now(), std::nullopt, QStringLiteral("no answer in time"), true);
        completion(std::nullopt);
    });
}

std::optional<QImage> FaviconCacheController::storeResult(const std::shared_ptr<FaviconCache> &cache, AbsoluteTime date,
    const std::optional<QImage> &image, const QString &error, bool logFailure)
{
    if (!image) {
        if (logFailure)
            qCInfo(lcFavicons, "no favicon for %s: %s",
                qUtf8Printable(cache->url().toDisplayString(QUrl::RemoveUserInfo)), qUtf8Printable(error));
        cache->setLastUpdateDate(date);
        const bool reachable = !d->configuration.reachability || d->configuration.reachability->isNetworkReachable();
        cache->setStatus(reachable ? FaviconCache::Status::NotAvailable : FaviconCache::Status::NotDownloaded);
        return std::nullopt;
    }
    if (image->isNull())
        return std::nullopt;
    // Written whole or not at all: a request may read the file while it is being replaced.
    QDir().mkpath(d->configuration.path);
    QSaveFile file(QDir(d->configuration.path).filePath(cache->imageFileName()));
    if (!file.open(QIODevice::WriteOnly))
        return std::nullopt;
    QImageWriter writer(&file, "png");
    if (!writer.write(*image) || !platform::commitWhole(file)) {
        qCWarning(lcFavicons, "Error while writing the file: %s", qUtf8Printable(file.errorString()));
        return std::nullopt;
    }
    cache->setLastUpdateDate(date);
    cache->setStatus(FaviconCache::Status::Downloaded);
    return image;
}
