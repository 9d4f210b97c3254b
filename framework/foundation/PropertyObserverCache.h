#pragma once

#include "framework/foundation/Cache.h"

#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QObject;

// The key paths of each class, found once from the first object of that class and reused
// for every later one, whatever that object's property values are. Never emptied.
class PropertyObserverCache
{
public:
    // The cache that every property observer uses from its creation on.
    static std::shared_ptr<PropertyObserverCache> standard();
    static void setStandard(std::shared_ptr<PropertyObserverCache> cache);

    // The class's list, computed with KeyPathsFinder for the object when the class has none yet.
    QStringList keyPaths(const QObject *object);
    // The list kept for a class name, if any.
    std::optional<QStringList> cachedKeyPaths(const QString &className) const;

private:
    mutable QMutex m_mutex;
    Cache<QString, QStringList> m_cache;
};
