#pragma once

// Hand-overs between threads that ThreadSanitizer cannot follow by itself, because they pass
// through Qt's libraries (thread pools, wait conditions), which are not built with it. The
// thread that hands over marks the token before, the thread that takes over marks it after.
// Outside a ThreadSanitizer build they do nothing.

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace platform {

inline void annotateHandOver([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(token));
#endif
}

inline void annotateTakeOver([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(token));
#endif
}

// QWaitCondition::wait(&mutex), telling ThreadSanitizer that the mutex is released and taken
// again inside it (which happens in Qt, unseen). Answers what the wait answers.
inline bool waitOn(QWaitCondition &condition, QMutex &mutex, QDeadlineTimer deadline = QDeadlineTimer::Forever)
{
    QtTsan::mutexPreUnlock(&mutex, 0u);
    QtTsan::mutexPostUnlock(&mutex, 0u);
    const bool woken = condition.wait(&mutex, deadline);
    QtTsan::mutexPreLock(&mutex, 0u);
    QtTsan::mutexPostLock(&mutex, 0u, 0);
    return woken;
}

} // namespace platform
