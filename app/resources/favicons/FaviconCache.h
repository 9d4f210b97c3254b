#pragma once

#include "app/model/AbsoluteTime.h"
#include "platform/Error.h"

#include <QJsonObject>
#include <QUrl>

#include <memory>
#include <optional>

class QMutex;

// Told when a favicon record changed: the store that holds the record saves its file.
class FaviconCacheDelegate
{
public:
    virtual ~FaviconCacheDelegate() = default;
    virtual void save() = 0;
};

// What is known of the favicon of one website address: one record of Favicons/favicons.json.
//
// Records are shared between the main thread, the refresh loop and the threads on which
// downloads report; one lock, FaviconCache::lock(), guards the fields of every record and the
// store's list of them. It is never held while a delegate runs.
class FaviconCache
{
public:
    enum class Status {
        NotAvailable, // the last download failed while the network was reachable
        Downloaded, // the image file was written by the last successful download
        NotDownloaded, // not fetched yet, failed for want of a network, or its file was missing
    };

    explicit FaviconCache(
        QUrl url, Status status = Status::NotDownloaded, std::optional<AbsoluteTime> lastUpdateDate = std::nullopt);
    FaviconCache(const FaviconCache &other);
    FaviconCache &operator=(const FaviconCache &) = delete;

    std::shared_ptr<FaviconCacheDelegate> delegate() const;
    // Setting the delegate tells nobody.
    void setDelegate(std::weak_ptr<FaviconCacheDelegate> delegate);

    Status status() const;
    // Each assignment makes the delegate save, right after the change.
    void setStatus(Status status);

    // The time of the last download attempt, successful or not; none when never tried. Kept
    // as the file's number, so that it is written back exactly as it was read.
    std::optional<AbsoluteTime> lastUpdateDate() const;
    void setLastUpdateDate(std::optional<AbsoluteTime> date);

    const QUrl &url() const { return m_url; }
    // The text by which the record is written and its image file named.
    QString absoluteString() const;
    // The name of the record's image file: the SHA-1 of its address in hexadecimal, ".png".
    QString imageFileName() const;

    // {"url": ..., "lastUpdateDate": seconds since 2001-01-01 UTC or null, "status": ...}
    QJsonObject toJson() const;
    // "url" must be a string that parses as an address and "status" one of the raw values,
    // exactly; "lastUpdateDate" is a date only when it is a number.
    static Result<FaviconCache> fromJson(const QJsonObject &object);

    static QString rawValue(Status status);
    static std::optional<Status> statusFromRawValue(const QString &rawValue);

    // The one lock of the favicon records and their store.
    static QMutex &lock();

private:
    std::weak_ptr<FaviconCacheDelegate> m_delegate;
    Status m_status;
    std::optional<AbsoluteTime> m_lastUpdateDate;
    const QUrl m_url;
};

// Why a favicons file could not be read.
enum class FaviconCacheError {
    NotAnArray,
    InvalidURL,
    InvalidStatus,
};

QString errorDomain(FaviconCacheError);
QString localizedDescription(FaviconCacheError);
