#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace testing_support {

// Storage for one object that a test destroys from inside one of the object's own
// callbacks. Destroying fills the storage with a pattern: a write to the object after that
// shows as a changed byte, and a pointer read from it points nowhere, so that touching the
// destroyed object fails the test even without a sanitizer.
template<typename T>
class ObjectSlot
{
public:
    ObjectSlot() = default;
    ObjectSlot(const ObjectSlot &) = delete;
    ObjectSlot &operator=(const ObjectSlot &) = delete;
    ~ObjectSlot()
    {
        if (m_alive)
            destroy();
    }

    template<typename... Arguments>
    T &emplace(Arguments &&...arguments)
    {
        T *object = new (m_bytes.data()) T(std::forward<Arguments>(arguments)...);
        m_alive = true;
        return *object;
    }

    T &operator*() { return *std::launder(reinterpret_cast<T *>(m_bytes.data())); }
    T *operator->() { return &**this; }
    bool isAlive() const { return m_alive; }

    void destroy()
    {
        m_alive = false;
        std::destroy_at(&**this);
        std::memset(m_bytes.data(), pattern, m_bytes.size());
    }

    // Whether nothing has written to the storage since destroy().
    bool untouchedSinceDestroyed() const
    {
        return !m_alive
            && std::all_of(m_bytes.begin(), m_bytes.end(), [](std::byte b) { return b == std::byte {pattern}; });
    }

private:
    static constexpr unsigned char pattern = 0xA5;
    alignas(T) std::array<std::byte, sizeof(T)> m_bytes {};
    bool m_alive = false;
};

} // namespace testing_support
