#pragma once

#include "app/resources/favicons/FaviconCache.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class FaviconCacheController;

// The favicon cache: one record per website address in Favicons/favicons.json, and beside it
// one image file per downloaded icon. It answers requests for the icon of an address (from
// the file, or by having the refresh controller download it) and drops the records of
// addresses that no resource uses any more. It keeps no images in memory.
//
// The list is shared with the refresh loop and the downloads' threads: it changes under
// FaviconCache::lock(), readers take a snapshot, and saves are written one after another on a
// serial queue of the store, each from the state at the time it runs, atomically.
class FaviconStore final : public FaviconCacheDelegate, public std::enable_shared_from_this<FaviconStore>
{
public:
    using Completion = std::function<void(const QImage &)>;

    // The application's store, over the data folder, made and loaded on first use
    // on whichever thread asks first, and kept for the whole run.
    static std::shared_ptr<FaviconStore> shared();
    // A store over <dataFolder>/Favicons, loaded at once.
    static std::shared_ptr<FaviconStore> create(const QString &dataFolder);
    ~FaviconStore() override;

    QString jsonPath() const { return m_jsonPath; }
    QString faviconFolder() const { return m_faviconFolder; }
    // The image file of a record.
    QString imagePath(const FaviconCache &cache) const;

    // A snapshot of the records, in the order they were added.
    std::vector<std::shared_ptr<FaviconCache>> caches() const;

    // Reads the records from the file; a missing file is created empty, a file that does not
    // read leaves the store empty and is replaced by the next save.
    void load();
    // Writes the records (FaviconCacheDelegate). Returns at once; the write follows.
    void save() override;
    void createFolderIfNeeded() const;

    // Drops every record whose address is not among the given ones, with its image file.
    void removeCaches(const QList<QUrl> &notIn);

    // The favicon of the address: from the cache at once, or the fallback at once for a site
    // known to have none, or after a download through the refresh controller. The completion
    // is called exactly once; with the fallback whenever there is no favicon to give (also
    // when no controller is set or the download cannot start). Call on the main thread.
    void favicon(const QUrl &url, const QImage &fallbackIcon, Completion completion);

    // The controller that downloads for requests; held weakly.
    void setCacheController(std::weak_ptr<FaviconCacheController> controller);

    // Waits until every save requested so far is written (or has failed).
    void waitForSaves();

private:
    explicit FaviconStore(const QString &dataFolder);
    void writeNow();
    void download(const std::shared_ptr<FaviconCache> &cache, const QImage &fallbackIcon, Completion completion);

    class Private;
    const QString m_faviconFolder;
    const QString m_jsonPath;
    std::unique_ptr<Private> d;
};
