/*
 * Holds the download state of one website's favicon and converts it to and from JSON. One mutex,
 * shared by all records, guards the status, the date and the delegate; the address is set only by
 * the constructors and read without it. Setters change a field under the lock, release it and then
 * ask the delegate to save. fromJson() refuses a record with a bad address or status but tolerates
 * a bad date.
 */
#include "app/resources/favicons/FaviconCache.h"

#include "framework/foundation/StringExtensions.h"

#include <QCoreApplication>
#include <QJsonValue>
#include <QMutex>

#include <cmath>

// The delegate starts empty, so changes to a new or freshly loaded record are not saved until
// setDelegate() is called.
FaviconCache::FaviconCache(QUrl url, Status status, std::optional<AbsoluteTime> lastUpdateDate)
    : m_status(status)
    , m_lastUpdateDate(std::move(lastUpdateDate))
    , m_url(std::move(url))
{ }

FaviconCache::FaviconCache(const FaviconCache &other)
    : m_url(other.m_url)
{
    // The source may be changed by another thread meanwhile. The copy reports to the same delegate
    // as its source.
    QMutexLocker locker(&lock());
    m_delegate = other.m_delegate;
    m_status = other.m_status;
    m_lastUpdateDate = other.m_lastUpdateDate;
}

QMutex &FaviconCache::lock()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<FaviconCacheDelegate> FaviconCache::delegate() const
{
    QMutexLocker locker(&lock());
    // Null when no delegate was set or it has been destroyed; otherwise the caller shares
    // ownership while it holds the result.
    return m_delegate.lock();
}

void FaviconCache::setDelegate(std::weak_ptr<FaviconCacheDelegate> delegate)
{
    QMutexLocker locker(&lock());
    m_delegate = std::move(delegate);
}

FaviconCache::Status FaviconCache::status() const
{
    QMutexLocker locker(&lock());
    return m_status;
}

void FaviconCache::setStatus(Status status)
{
    // Declared outside the locked block so that the strong reference keeps the delegate alive
    // through save().
    std::shared_ptr<FaviconCacheDelegate> delegate;
    {
        QMutexLocker locker(&lock());
        m_status = status;
        delegate = m_delegate.lock();
    }
    // Called after the lock is released: the mutex is not recursive, so a save that reads records
    // through toJson() would otherwise block forever. It runs even when the status is unchanged.
    if (delegate)
        delegate->save();
}

std::optional<AbsoluteTime> FaviconCache::lastUpdateDate() const
{
    QMutexLocker locker(&lock());
    return m_lastUpdateDate;
}

void FaviconCache::setLastUpdateDate(std::optional<AbsoluteTime> date)
{
    std::shared_ptr<FaviconCacheDelegate> delegate;
    {
        QMutexLocker locker(&lock());
        m_lastUpdateDate = std::move(date);
        delegate = m_delegate.lock();
    }
    // Outside the lock for the same reason as in setStatus().
    if (delegate)
        delegate->save();
}

QString FaviconCache::absoluteString() const
{
    return m_url.toString(QUrl::FullyEncoded);
}

QString FaviconCache::imageFileName() const
{
    // Derived from the address alone, so records with the same address share one image file, and a
    // change to absoluteString() would leave stored images unfound.
    return StringExtensions::sha1(absoluteString()) + QStringLiteral(".png");
}

QJsonObject FaviconCache::toJson() const
{
    Status status;
    std::optional<AbsoluteTime> date;
    {
        // Both fields are copied under one lock, so they belong to the same moment; the object is
        // built after it is released.
        QMutexLocker locker(&lock());
        status = m_status;
        date = m_lastUpdateDate;
    }
    QJsonObject object;
    object.insert(QStringLiteral("url"), absoluteString());
    object.insert(QStringLiteral("lastUpdateDate"),
        date ? QJsonValue(date->secondsSinceReferenceDate()) : QJsonValue(QJsonValue::Null));
    object.insert(QStringLiteral("status"), rawValue(status));
    return object;
}

Result<FaviconCache> FaviconCache::fromJson(const QJsonObject &object)
{
    const QJsonValue urlValue = object.value(QStringLiteral("url"));
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    // toString() gives empty text for a value that is not a string, so a missing or numeric
    // address is refused here.
    if (!urlValue.isString() || urlValue.toString().isEmpty() || !url.isValid())
        return failure(FaviconCacheError::InvalidURL);
    const std::optional<Status> status = statusFromRawValue(object.value(QStringLiteral("status")).toString());
    if (!object.value(QStringLiteral("status")).isString() || !status)
        return failure(FaviconCacheError::InvalidStatus);
    std::optional<AbsoluteTime> date;
    const QJsonValue dateValue = object.value(QStringLiteral("lastUpdateDate"));
    // A missing, null or non-numeric date is no error: the record loads as never updated.
    if (dateValue.isDouble() && std::isfinite(dateValue.toDouble()))
        date = AbsoluteTime(dateValue.toDouble());
    return FaviconCache(url, *status, date);
}

QString FaviconCache::rawValue(Status status)
{
    // These texts are stored in the favicons file, so changing one makes existing records fail to
    // load with InvalidStatus.
    switch (status) {
    case Status::NotAvailable:
        return QStringLiteral("notAvailable");
    case Status::Downloaded:
        return QStringLiteral("downloaded");
    case Status::NotDownloaded:
        return QStringLiteral("notDownloaded");
    }
    return {};
}

std::optional<FaviconCache::Status> FaviconCache::statusFromRawValue(const QString &rawValue)
{
    // A new status must be added to this list as well, or its records can be written but not read
    // back.
    for (Status status : {Status::NotAvailable, Status::Downloaded, Status::NotDownloaded}) {
        if (FaviconCache::rawValue(status) == rawValue)
            return status;
    }
    return std::nullopt;
}

QString errorDomain(FaviconCacheError)
{
    return QStringLiteral("FaviconCacheError");
}

QString localizedDescription(FaviconCacheError error)
{
    switch (error) {
    case FaviconCacheError::NotAnArray:
        return QCoreApplication::translate("FaviconCacheError", "The favicons file does not hold a list of records.");
    case FaviconCacheError::InvalidURL:
        return QCoreApplication::translate("FaviconCacheError", "A favicon record has no valid website address.");
    case FaviconCacheError::InvalidStatus:
        return QCoreApplication::translate("FaviconCacheError", "A favicon record has an unknown status.");
    }
    return {};
}
