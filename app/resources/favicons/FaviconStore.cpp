/*
 * Holds the favicon records in memory, mirrors them to a JSON file and answers icon requests from
 * image files or a download. Loading gives each record the store as its delegate, so a later
 * status change comes back through save() and queues a write of the whole list. A request looks
 * its address up in the index, and the record's status decides between the fallback, the image
 * file and the controller. Until setCacheController() has run, a request that needs a download
 * gets the fallback. The list, the index and the controller pointer share FaviconCache::lock(),
 * which is released before records are changed, files touched or completions called.
 */
#include "app/resources/favicons/FaviconStore.h"

#include "app/model/AppPaths.h"
#include "app/resources/Logging.h"
#include "app/resources/favicons/FaviconCacheController.h"
#include "platform/Dispatch.h"
#include "platform/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <atomic>

class FaviconStore::Private
{
public:
    // Guarded by FaviconCache::lock(), as is the index by address: a list of thousands of
    // addresses asks for each one's cache, and the start keeps those still in use.
    std::vector<std::shared_ptr<FaviconCache>> caches;
    // Points at the same records as the list, so whatever changes one must change the other under
    // the same lock hold.
    QHash<QUrl, std::shared_ptr<FaviconCache>> byUrl;

    // The lock held. A file that holds an address twice answers with its first record, as a
    // search from the front did.
    void setCaches(std::vector<std::shared_ptr<FaviconCache>> list)
    {
        // The index is rebuilt from the new list: for records A, B, A the list keeps all three,
        // while the index holds two entries, with A leading to the first.
        caches = std::move(list);
        byUrl.clear();
        byUrl.reserve(qsizetype(caches.size()));
        for (const auto &cache : caches) {
            if (!byUrl.contains(cache->url()))
                byUrl.insert(cache->url(), cache);
        }
    }
    // Weak because the controller's configuration owns the store; a strong pointer here would keep
    // both alive for good.
    std::weak_ptr<FaviconCacheController> controller;

    // True from a save request until its write starts, not until it ends.
    std::atomic<bool> savePending = false;
    // Last member: destroyed first, so its destructor waits for the writes that use the rest.
    platform::SerialQueue saveQueue {QStringLiteral("FaviconStore saves")};
};

FaviconStore::FaviconStore(const QString &dataFolder)
    : m_faviconFolder(PathController<AppPath>(dataFolder).path(AppPath::favicons))
    , m_jsonPath(PathController<AppPath>(dataFolder).path(AppPath::faviconsJSON))
    , d(std::make_unique<Private>())
{ }

FaviconStore::~FaviconStore()
{
    // Queued writes capture a bare this, so the store has to outlive them.
    d->saveQueue.waitUntilIdle();
}

std::shared_ptr<FaviconStore> FaviconStore::shared()
{
    static const std::shared_ptr<FaviconStore> store = create(appPath(AppPath::dataFolder));
    return store;
}

std::shared_ptr<FaviconStore> FaviconStore::create(const QString &dataFolder)
{
    // The shared pointer must exist before load(), which calls weak_from_this(); inside the
    // constructor that would still be empty.
    std::shared_ptr<FaviconStore> store(new FaviconStore(dataFolder));
    store->load();
    return store;
}

QString FaviconStore::imagePath(const FaviconCache &cache) const
{
    return QDir(m_faviconFolder).filePath(cache.imageFileName());
}

std::vector<std::shared_ptr<FaviconCache>> FaviconStore::caches() const
{
    QMutexLocker locker(&FaviconCache::lock());
    return d->caches;
}

void FaviconStore::createFolderIfNeeded() const
{
    // A failure shows in the write that follows, which logs it.
    if (!QFileInfo::exists(m_faviconFolder))
        QDir().mkpath(m_faviconFolder);
}

void FaviconStore::load()
{
    createFolderIfNeeded();
    if (!QFileInfo::exists(m_jsonPath)) {
        {
            QMutexLocker locker(&FaviconCache::lock());
            d->setCaches({});
        }
        save();
        return;
    }

    // All or nothing: a single bad record fails the whole read, and the records parsed before it
    // are dropped.
    auto read = [this]() -> Result<std::vector<std::shared_ptr<FaviconCache>>> {
        const Result<QByteArray> bytes = platform::readDataFile(m_jsonPath);
        if (!bytes)
            return failure(bytes.error());
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return failure(Error(QStringLiteral("QJsonParseError"), int(parseError.error), parseError.errorString()));
        if (!document.isArray())
            return failure(FaviconCacheError::NotAnArray);
        std::vector<std::shared_ptr<FaviconCache>> caches;
        for (const QJsonValue &value : document.array()) {
            if (!value.isObject())
                return failure(FaviconCacheError::InvalidURL);
            Result<FaviconCache> cache = FaviconCache::fromJson(value.toObject());
            if (!cache)
                return failure(cache.error());
            caches.push_back(std::make_shared<FaviconCache>(*cache));
        }
        return caches;
    };

    Result<std::vector<std::shared_ptr<FaviconCache>>> caches = read();
    // Returns before setCaches() and save(), so a failed read changes neither the records in
    // memory nor the file.
    if (!caches) {
        qCWarning(
            lcFavicons, "Error while reading the file: %s", qUtf8Printable(caches.error().localizedDescription()));
        return;
    }
    // Set before the records become visible in the list, so that a change made by another thread
    // already reaches save().
    for (const auto &cache : *caches)
        cache->setDelegate(weak_from_this());
    {
        QMutexLocker locker(&FaviconCache::lock());
        d->setCaches(std::move(*caches));
    }
    save();
}

void FaviconStore::save()
{
    // One write waiting is enough: it writes the records as they are when it runs.
    if (d->savePending.exchange(true))
        return;
    d->saveQueue.async([this] { writeNow(); });
}

void FaviconStore::writeNow()
{
    // Cleared before the snapshot is taken. A change made during the write then queues a second
    // one; cleared afterwards, its save() would still find true and return, and the change would
    // stay out of the file.
    d->savePending = false;
    createFolderIfNeeded();
    QJsonArray array;
    for (const auto &cache : caches())
        array.append(cache->toJson());
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Indented);
    // A cache of what can be fetched again: a damaged file of it is not worth keeping.
    const Result<void> written = platform::writeDataFile(m_jsonPath, bytes);
    // A failed write is not retried, but the next save writes the full list again.
    if (!written)
        qCWarning(lcFavicons, "Error while writing the file: %s", qUtf8Printable(written.error().localizedDescription()));
}

void FaviconStore::waitForSaves()
{
    d->saveQueue.waitUntilIdle();
}

// The argument names the addresses to keep: with records A, B, C and the list A, C, only B goes.
// An empty list removes every record.
void FaviconStore::removeCaches(const QList<QUrl> &notIn)
{
    // Each cache against a set of the addresses, not against the list: tens of thousands of
    // both made a start compare every pair.
    const QSet<QUrl> inUse(notIn.cbegin(), notIn.cend());
    std::vector<std::shared_ptr<FaviconCache>> removed;
    {
        QMutexLocker locker(&FaviconCache::lock());
        std::vector<std::shared_ptr<FaviconCache>> kept;
        // Moving leaves null pointers in the old list; setCaches() replaces it before the lock is
        // released, so no reader meets them.
        for (auto &cache : d->caches)
            (inUse.contains(cache->url()) ? kept : removed).push_back(std::move(cache));
        d->setCaches(std::move(kept));
    }
    for (const auto &cache : removed)
        QFile::remove(imagePath(*cache));
    save();
}

void FaviconStore::setCacheController(std::weak_ptr<FaviconCacheController> controller)
{
    QMutexLocker locker(&FaviconCache::lock());
    d->controller = std::move(controller);
}

void FaviconStore::favicon(const QUrl &url, const QImage &fallbackIcon, Completion completion)
{
    std::shared_ptr<FaviconCache> cache;
    {
        QMutexLocker locker(&FaviconCache::lock());
        // An unknown address yields a null pointer.
        cache = d->byUrl.value(url);
    }
    if (!cache) {
        cache = std::make_shared<FaviconCache>(url);
        cache->setDelegate(weak_from_this());
        {
            QMutexLocker locker(&FaviconCache::lock());
            d->caches.push_back(cache);
            if (!d->byUrl.contains(url))
                d->byUrl.insert(url, cache);
        }
        save();
        download(cache, fallbackIcon, std::move(completion));
        return;
    }

    switch (cache->status()) {
    // No download is tried here; the refresh loop asks again once the last attempt is more than
    // seven days old.
    case FaviconCache::Status::NotAvailable:
        completion(fallbackIcon);
        return;
    case FaviconCache::Status::Downloaded: {
        const QString path = imagePath(*cache);
        if (QFileInfo::exists(path)) {
            // Read by content: the file may hold any format the reader knows.
            QImageReader reader(path);
            reader.setDecideFormatFromContent(true);
            const QImage image = reader.read();
            completion(image.isNull() ? fallbackIcon : image);
            return;
        }
        // Besides saving, this makes the record due at the next refresh pass whatever its date,
        // should the download below not succeed.
        cache->setStatus(FaviconCache::Status::NotDownloaded);
        download(cache, fallbackIcon, std::move(completion));
        return;
    }
    case FaviconCache::Status::NotDownloaded:
        download(cache, fallbackIcon, std::move(completion));
        return;
    }
}

void FaviconStore::download(
    const std::shared_ptr<FaviconCache> &cache, const QImage &fallbackIcon, Completion completion)
{
    std::shared_ptr<FaviconCacheController> controller;
    {
        QMutexLocker locker(&FaviconCache::lock());
        // The strong pointer keeps the controller alive through the call below, which runs without
        // the lock because it may call the completion at once.
        controller = d->controller.lock();
    }
    if (!controller) {
        completion(fallbackIcon);
        return;
    }
    // The fallback is captured by value, since the answer may come after the caller's image is
    // gone, and possibly on the downloader's thread.
    controller->downloadFavicon(cache, [fallbackIcon, completion = std::move(completion)](std::optional<QImage> image) {
        completion(image && !image->isNull() ? *image : fallbackIcon);
    });
}
