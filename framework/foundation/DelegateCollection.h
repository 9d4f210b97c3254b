#pragma once

#include "platform/Dispatch.h"

#include <QMutex>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

// A list of weakly held listeners of one interface T, notified on the main thread.
//
// Membership never keeps a listener alive. A listener is either a QObject that implements
// T (held by QPointer: it drops out when it is destroyed) or an object owned by a
// std::shared_ptr (held by std::weak_ptr). Listeners are told apart by identity; adding
// one twice keeps one entry.
//
// call() notifies in place when made on the main thread; from any other thread it posts one
// main-queue call per member and returns before any member has been notified. The lock is
// never held while a member runs, so a member may add, remove or call again; such changes
// affect later notifications only. A notification in flight holds shared-owned members
// strongly; a QObject member destroyed before its queued call runs is skipped (a QObject
// cannot be kept alive from outside).
template <typename T>
class DelegateCollection
{
public:
    using Action = std::function<void(T &)>;

    DelegateCollection() = default;
    DelegateCollection(const DelegateCollection &) = delete;
    DelegateCollection &operator=(const DelegateCollection &) = delete;

    // Adds a QObject that implements T.
    void add(T *delegate)
    {
        QObject *object = dynamic_cast<QObject *>(delegate);
        Q_ASSERT_X(object, "DelegateCollection::add", "a raw delegate must be a QObject");
        if (!object)
            return;
        QMutexLocker lock(&m_mutex);
        pruneLocked();
        if (findLocked(delegate) == m_members.end())
            m_members.push_back(Member{delegate, object, {}});
    }

    // Adds an object owned elsewhere by a shared pointer; it is held weakly.
    void add(const std::shared_ptr<T> &delegate)
    {
        if (!delegate)
            return;
        QMutexLocker lock(&m_mutex);
        pruneLocked();
        if (findLocked(delegate.get()) == m_members.end())
            m_members.push_back(Member{delegate.get(), {}, delegate});
    }

    void remove(const T *delegate)
    {
        QMutexLocker lock(&m_mutex);
        auto it = findLocked(delegate);
        if (it != m_members.end())
            m_members.erase(it);
    }
    void remove(const std::shared_ptr<T> &delegate) { remove(delegate.get()); }

    // The number of members still alive.
    int count() const
    {
        QMutexLocker lock(&m_mutex);
        return int(std::count_if(m_members.begin(), m_members.end(), [](const Member &m) { return m.isAlive(); }));
    }

    void call(const Action &action) const
    {
        const std::vector<Strong> members = snapshot();
        if (members.empty())
            return;
        if (platform::isMainThread()) {
            for (const Strong &member : members) {
                if (T *target = member.get())
                    action(*target);
            }
            return;
        }
        for (const Strong &member : members) {
            platform::dispatchMain([member, action] {
                if (T *target = member.get())
                    action(*target);
            });
        }
    }

    // Notifies every current member once, on the main thread, after the delay (seconds).
    void callAfter(double delay, Action action) const
    {
        const std::vector<Strong> members = snapshot();
        const auto ms = std::chrono::milliseconds(qint64(std::llround(std::max(0.0, delay) * 1000.0)));
        platform::dispatchMainAfter(ms, [members, action = std::move(action)] {
            for (const Strong &member : members) {
                if (T *target = member.get())
                    action(*target);
            }
        });
    }

private:
    struct Member
    {
        T *raw;
        QPointer<QObject> object;
        std::weak_ptr<T> owned;
        bool isAlive() const { return object ? true : !owned.expired(); }
    };
    struct Strong
    {
        T *raw;
        QPointer<QObject> object;
        std::shared_ptr<T> owned;
        T *get() const
        {
            if (owned)
                return owned.get();
            return object ? raw : nullptr;
        }
    };

    typename std::vector<Member>::iterator findLocked(const T *delegate)
    {
        return std::find_if(m_members.begin(), m_members.end(), [delegate](const Member &m) { return m.raw == delegate; });
    }

    void pruneLocked()
    {
        std::erase_if(m_members, [](const Member &m) { return !m.isAlive(); });
    }

    std::vector<Strong> snapshot() const
    {
        QMutexLocker lock(&m_mutex);
        std::vector<Strong> result;
        result.reserve(m_members.size());
        for (const Member &m : m_members) {
            if (m.object)
                result.push_back(Strong{m.raw, m.object, {}});
            else if (auto strong = m.owned.lock())
                result.push_back(Strong{m.raw, {}, std::move(strong)});
        }
        return result;
    }

    mutable QMutex m_mutex;
    std::vector<Member> m_members;
};

