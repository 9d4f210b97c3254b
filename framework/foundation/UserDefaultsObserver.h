#pragma once

#include "framework/foundation/UserDefaultsKey.h"
#include "platform/UserDefaults.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <unordered_map>

// Calls one closure per observed key with the key's new value when the value really changed:
// not for the first value a key ever gets (no earlier value, no registered default), not for
// an equal value. The removal of a value reports the default that shows again, or an
// invalid QVariant when there is none. Keys are the bare raw values; the report runs on the
// thread that made the change.
template<UserDefaultsKey K>
class UserDefaultsObserver
{
public:
    using Callback = std::function<void(const QVariant &newValue)>;

    explicit UserDefaultsObserver(platform::UserDefaults &store = platform::UserDefaults::standard())
    {
        // Direct, as the store is not the observer: a change made on another thread is delivered on it.
        m_connection = QObject::connect(&store, &platform::UserDefaults::valueChanged, &store,
            [this](const QString &name, const QVariant &oldValue, const QVariant &newValue) {
                deliver(name, oldValue, newValue);
            },
            Qt::DirectConnection);
    }
    ~UserDefaultsObserver() { QObject::disconnect(m_connection); }
    UserDefaultsObserver(const UserDefaultsObserver &) = delete;
    UserDefaultsObserver &operator=(const UserDefaultsObserver &) = delete;

    // Observing a key again replaces its earlier closure. Nothing is called now.
    void observe(K key, Callback didUpdate) { m_observedKeys[key] = std::move(didUpdate); }

private:
    void deliver(const QString &name, const QVariant &oldValue, const QVariant &newValue)
    {
        const std::optional<K> key = fromRawValue<K>(name);
        if (!key || !oldValue.isValid() || oldValue == newValue)
            return;
        const auto it = m_observedKeys.find(*key);
        if (it == m_observedKeys.end())
            return;
        // A copy: the closure may observe again and replace itself.
        const Callback callback = it->second;
        if (callback)
            callback(newValue);
    }

    std::unordered_map<K, Callback> m_observedKeys;
    QMetaObject::Connection m_connection;
};
