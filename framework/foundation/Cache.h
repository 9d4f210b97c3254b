#pragma once

#include <QHash>

#include <functional>
#include <optional>

// Values by key, built on demand. Entries are never removed: a cache grows for as long as it
// lives. Not locked; keep each cache on one thread.
template<typename Key, typename Value>
class Cache
{
public:
    std::optional<Value> value(const Key &key) const
    {
        const auto it = m_cachedData.constFind(key);
        if (it == m_cachedData.constEnd())
            return std::nullopt;
        return *it;
    }

    // The stored value, or makeValue(key), stored first. makeValue is called at most once.
    template<typename MakeValue>
    requires std::invocable<MakeValue, const Key &> Value value(const Key &key, MakeValue &&makeValue)
    {
        const auto it = m_cachedData.constFind(key);
        if (it != m_cachedData.constEnd())
            return *it;
        Value made = std::invoke(std::forward<MakeValue>(makeValue), key);
        set(made, key);
        return made;
    }

    void set(const Value &value, const Key &key) { m_cachedData.insert(key, value); }

    qsizetype count() const { return m_cachedData.size(); }

private:
    QHash<Key, Value> m_cachedData;
};
