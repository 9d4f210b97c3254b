#pragma once

#include "framework/foundation/PropertyObserverCache.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class KeyPathWatch;

// Watches every property of one object and reports each change as the key path that changed
// ("name", "owner.title"). The key paths come from the shared PropertyObserverCache, so all
// objects of one class are watched by the list found for the first of them.
//
// A change is seen through the property's notify signal (a property without one cannot be
// watched); a change of an object on the way along a path ("owner" in "owner.title")
// reports the longer path too and follows the new object. When a reported property holds a
// list of objects, its elements not yet watched get an observer of their own, whose
// changes are reported under the list's key path ("tags.title"); the elements of the list
// at creation are picked up at the list's first change. Element observers are never
// removed: an element taken out of the list is watched for as long as it lives.
//
// The object is held weakly: once it is gone, nothing is reported. Reports run on the
// thread that made the change; create, feed and destroy an observer on one thread. The
// callback may destroy the observer.
class PropertyObserver : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const QString &keyPath)>;

    PropertyObserver(QObject *item, Callback onUpdate);
    ~PropertyObserver() override;

    QObject *item() const { return m_item; }
    std::shared_ptr<PropertyObserverCache> cache() const { return m_cache; }

    const QStringList &keyPaths() const { return m_keyPaths; }
    // Stops watching the old key paths and watches the new ones (while the object lives).
    void setKeyPaths(const QStringList &keyPaths);

    // The observers of list elements made so far, in creation order.
    qsizetype elementObserverCount() const { return qsizetype(m_observers.size()); }

private:
    friend class KeyPathWatch;
    void register_();
    void keyPathDidChange(const QString &keyPath);
    void updateObservers(const QVariant &list, const QString &listKeyPath);
    // Calls the callback; false when the call destroyed this observer.
    bool report(const QString &keyPath);

    QPointer<QObject> m_item;
    std::vector<std::unique_ptr<PropertyObserver>> m_observers;
    std::shared_ptr<const Callback> m_onUpdate;
    std::shared_ptr<PropertyObserverCache> m_cache;
    QStringList m_keyPaths;
    std::vector<std::unique_ptr<KeyPathWatch>> m_watches;
};
