#pragma once

#include "framework/foundation/UserDefaultsKey.h"
#include "framework/foundation/UserDefaultsObservation.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"

#include <QVariantMap>

#include <map>
#include <memory>

// Typed access to one family of settings. Every key is kept under its raw value followed
// directly by the suffix (no separator), for registration, reads, writes and observations
// alike. The controller keeps no values: every read and write goes to the store, the
// standard one unless another is given.
template<UserDefaultsKey K>
class UserDefaultsController
{
public:
    // Registers the default values, which every read sees while there is no value of the
    // user's own; they are not written to disk and stay registered for the process.
    explicit UserDefaultsController(const std::map<K, AnyUserDefaultsValue> &defaultValues = {}, QString keySuffix = {},
        platform::UserDefaults &store = platform::UserDefaults::standard())
        : m_keySuffix(std::move(keySuffix))
        , m_store(&store)
    {
        QVariantMap defaults;
        for (const auto &[key, value] : defaultValues)
            defaults.insert(fullKeyName(key), value.userDefaultsValue());
        if (!defaults.isEmpty())
            m_store->registerDefaults(defaults);
    }

    const QString &keySuffix() const { return m_keySuffix; }
    QString fullKeyName(K key) const { return rawValue(key) + m_keySuffix; }
    platform::UserDefaults &store() const { return *m_store; }

    // The user's value or else the default, read as T; nothing when there is none or it
    // does not read as T.
    template<UserDefaultsValue T>
    std::optional<T> value(K key) const
    {
        return userDefaultsValueFromStored<T>(m_store->value(fullKeyName(key)));
    }

    // Stores the value, or with none removes the user's value so that the default shows
    // again; then writes the store to disk.
    template<UserDefaultsValue T>
    void set(const std::optional<T> &value, K key)
    {
        if (value)
            m_store->setValue(fullKeyName(key), UserDefaultsValueTraits<T>::userDefaultsValue(*value));
        else
            m_store->removeValue(fullKeyName(key));
        m_store->synchronize();
    }
    template<UserDefaultsValue T>
    void set(const T &value, K key)
    {
        set(std::optional<T>(value), key);
    }
    void set(const char *utf8, K key) { set(std::optional<QString>(QString::fromUtf8(utf8)), key); }
    void remove(K key) { set(std::optional<QString>(), key); }

    // Reports the changes of the key as T while the caller keeps the observation.
    template<UserDefaultsValue T>
    std::unique_ptr<UserDefaultsObservation<T, K>> observe(K key, std::function<void(const T &)> onUpdate) const
    {
        return std::make_unique<UserDefaultsObservation<T, K>>(key, m_keySuffix, std::move(onUpdate), *m_store);
    }

private:
    QString m_keySuffix;
    platform::UserDefaults *m_store;
};
