#pragma once

#include "framework/foundation/UserDefaultsKey.h"
#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"

#include <functional>

// Reports the changes of one setting, taken as T, until it is invalidated or destroyed.
//
// Only a real change is reported: from an earlier value to a different one. The first
// value ever given to a setting that had none (no user value, no registered default) is not
// reported, nor is a write of an equal value, nor a change to something that does not read
// as T (the removal of a setting without a default, say). Values that the store keeps in
// another form (geometry values as dictionaries, enumeration cases as texts) are converted
// as the controller's reads convert them. The report runs on the thread that changed the
// setting.
template<UserDefaultsValue T, UserDefaultsKey K>
class UserDefaultsObservation
{
public:
    using Callback = std::function<void(const T &)>;

    UserDefaultsObservation(
        K key, QString keySuffix, Callback onUpdate, platform::UserDefaults &store = platform::UserDefaults::standard())
        : m_key(key)
        , m_keySuffix(std::move(keySuffix))
        , m_observedName(rawValue(key) + m_keySuffix)
        , m_onUpdate(std::move(onUpdate))
    {
        // Direct, as the store is not the observer: a change made on another thread is delivered on it.
        m_connection = QObject::connect(&store, &platform::UserDefaults::valueChanged, &store,
            [this](const QString &name, const QVariant &oldValue, const QVariant &newValue) {
                deliver(name, oldValue, newValue);
            },
            Qt::DirectConnection);
    }
    ~UserDefaultsObservation() { invalidate(); }
    UserDefaultsObservation(const UserDefaultsObservation &) = delete;
    UserDefaultsObservation &operator=(const UserDefaultsObservation &) = delete;

    K key() const { return m_key; }
    const QString &keySuffix() const { return m_keySuffix; }
    bool isInvalidated() const { return m_isInvalidated; }

    // Ends the observation; a second call does nothing.
    void invalidate()
    {
        if (m_isInvalidated)
            return;
        QObject::disconnect(m_connection);
        m_isInvalidated = true;
    }

private:
    void deliver(const QString &name, const QVariant &oldValue, const QVariant &newValue)
    {
        if (m_isInvalidated || name != m_observedName)
            return;
        const std::optional<T> value = userDefaultsValueFromStored<T>(newValue);
        if (!value)
            return;
        // No earlier value: the first value of a setting is not a change.
        if (!oldValue.isValid())
            return;
        if (oldValue == newValue)
            return;
        if (m_onUpdate)
            m_onUpdate(*value);
    }

    K m_key;
    QString m_keySuffix;
    QString m_observedName;
    Callback m_onUpdate;
    QMetaObject::Connection m_connection;
    bool m_isInvalidated = false;
};
