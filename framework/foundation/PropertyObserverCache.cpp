/*
 * Keeps one list of key paths per class name behind a mutex, and the shared instance of the cache
 * behind a separate one. A lookup checks the map under the lock, searches the object without it,
 * then locks again to store the result, so two threads may both search the same class yet return
 * the same list.
 */
#include "framework/foundation/PropertyObserverCache.h"

#include "framework/foundation/KeyPathsFinder.h"

#include <QObject>

namespace {

QMutex &standardMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<PropertyObserverCache> &standardCache()
{
    static std::shared_ptr<PropertyObserverCache> cache = std::make_shared<PropertyObserverCache>();
    return cache;
}

} // namespace

std::shared_ptr<PropertyObserverCache> PropertyObserverCache::standard()
{
    QMutexLocker lock(&standardMutex());
    return standardCache();
}

void PropertyObserverCache::setStandard(std::shared_ptr<PropertyObserverCache> cache)
{
    QMutexLocker lock(&standardMutex());
    // Null installs a fresh empty cache, so standard() still has an object to hand out. Observers
    // keep the pointer they took at construction and are unaffected.
    standardCache() = cache ? std::move(cache) : std::make_shared<PropertyObserverCache>();
}

QStringList PropertyObserverCache::keyPaths(const QObject *object)
{
    if (!object)
        return {};
    const QString className = QString::fromLatin1(object->metaObject()->className());
    {
        QMutexLocker lock(&m_mutex);
        if (auto cached = m_cache.value(className))
            return *cached;
    }
    // Found outside the lock: reading properties runs the object's own code.
    const QStringList found = KeyPathsFinder().find(object);
    QMutexLocker lock(&m_mutex);
    // Another thread may have found the list meanwhile: the first one stays.
    return m_cache.value(className, [&](const QString &) { return found; });
}

std::optional<QStringList> PropertyObserverCache::cachedKeyPaths(const QString &className) const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.value(className);
}
