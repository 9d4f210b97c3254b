#pragma once

#include "app/model/AbsoluteTime.h"
#include "framework/foundation/DelegateCollection.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class FaviconCache;
class FaviconCacheController;
class FaviconStore;

namespace platform {
class FaviconDownloader;
class Reachability;
} // namespace platform

// Told on the main thread when the refresh has stored a new image for a record.
class FaviconCacheControllerDelegate
{
public:
    virtual ~FaviconCacheControllerDelegate() = default;
    virtual void faviconDidUpdate(FaviconCacheController &controller, const std::shared_ptr<FaviconCache> &cache) = 0;
};

// Keeps the favicon records of the store fresh while the application runs, and performs the
// downloads that the store starts for a request.
//
// The refresh loop runs on a thread of its own, goes over all records, and again a minute after
// each pass has ended (updateInterval), and downloads an icon that was never fetched, that
// failed for want of a network, or whose last attempt is more than seven days old; at most four
// downloads of a pass run at once, and a request of the interface drops the steps of the pass
// that have not started. Every download
// ends: one that the downloader refuses ends at once, and one that does not report within the
// time-out counts as failed, so neither a pass nor a requester waits for good.
class FaviconCacheController final : public std::enable_shared_from_this<FaviconCacheController>
{
public:
    struct Configuration
    {
        std::shared_ptr<FaviconStore> store;
        // The favicons folder, where the image files go (the store's folder).
        QString path;
        std::shared_ptr<platform::FaviconDownloader> downloader;
        std::shared_ptr<platform::Reachability> reachability;
        int maxConcurrentDownloads = 4;
        std::chrono::milliseconds updateInterval = std::chrono::seconds(60);
        // Longer than the downloader's own limit: a safety net for a downloader that never reports.
        std::chrono::milliseconds downloadTimeout = std::chrono::seconds(60);
        // The current time; the system clock when empty.
        std::function<QDateTime()> clock;
    };

    using Completion = std::function<void(std::optional<QImage>)>;

    static constexpr QSize preferredIconSize {200, 200};
    static constexpr std::chrono::seconds refreshAge {604800}; // seven days

    // Made and then released on any thread; it is always destroyed on the main thread.
    static std::shared_ptr<FaviconCacheController> create(Configuration configuration);
    // The application's controller over the store: the network downloader, the system's
    // reachability, four downloads at once, a minute between passes. The store downloads through
    // it, and its refresh loop is running. Call on the main thread.
    static std::shared_ptr<FaviconCacheController> createForApplication(const std::shared_ptr<FaviconStore> &store);
    ~FaviconCacheController();

    DelegateCollection<FaviconCacheControllerDelegate> &faviconCacheControllerDelegates() { return m_delegates; }

    // Starts the refresh loop unless it runs already (never again once closed). Call on the
    // main thread.
    void updateFavicons();
    bool isUpdating() const { return m_isUpdating; }
    QString path() const;

    // A download now, for a request of the interface: drops the waiting refresh steps, then
    // downloads, stores the image and reports it (none on failure) exactly once, on the thread
    // on which the downloader reports (the main thread when it refuses or times out). The
    // delegates are not told.
    void downloadFavicon(const std::shared_ptr<FaviconCache> &cache, Completion completion);

    // One refresh step: downloads when the record is due, and returns when that download has
    // ended. Runs inside an operation of the update queue.
    void updateFavicon(const std::shared_ptr<FaviconCache> &cache);

    // Ends the refresh and the downloads for good, and returns when none of their threads
    // runs any more: the loop and its steps are stopped and waited for, and the downloader is
    // let go (the network one then ends its downloads in flight and its thread). A download
    // that ends after this stores nothing and tells no delegate; a requester still gets its
    // answer, without an image, and later requests are answered so at once. Done by the
    // destructor, when the application is about to quit, and while the application object is
    // destroyed (which not every end of a process announces). Call on the main thread.
    void close();
    bool isClosed() const;

private:
    explicit FaviconCacheController(Configuration configuration);
    AbsoluteTime now() const;
    // Stores a download's result in the record; answers the stored image.
    std::optional<QImage> storeResult(const std::shared_ptr<FaviconCache> &cache, AbsoluteTime date,
        const std::optional<QImage> &image, const QString &error, bool logFailure);

    class Private;
    std::unique_ptr<Private> d;
    DelegateCollection<FaviconCacheControllerDelegate> m_delegates;
    bool m_isUpdating = false;
};
