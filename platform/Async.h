#pragma once

#include "platform/Dispatch.h"
#include "platform/SanitizerAnnotations.h"

#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <type_traits>
#include <utility>

// Work off the main thread that brings its result back to an object that may be gone by then.
//
//   platform::onFinished(platform::runAsync([path] { return scan(path); }), this,
//       [this](const QStringList &paths) { publish(paths); });
//
// runAsync starts the work and answers its future at once; onFinished calls the callback on the
// context's thread once the future has finished, and never when the context was destroyed
// first, so no weak pointer is captured by hand. The work never waits for the main thread: the
// future finishes on the worker, and a caller may wait for it (at quit, in a test).
//
// Qt's own continuations (QFuture::then with a context) are not used: in the Qt this program
// builds against they may run after their context has gone, and they hand the result over
// inside Qt, where ThreadSanitizer does not see it. Here the hand-over is marked on both sides.
namespace platform {

namespace async_detail {

// The token the worker marks after it stored the result, and the reader before it reads it:
// one per future, shared by every copy of it.
template <typename T>
const void *handOverToken(const QFuture<T> &future)
{
    return &QFutureInterfaceBase::get(future).resultStoreBase();
}

// Runs the work and finishes the future on the worker. The worker's own reference goes to the
// main thread to be let go there: the last reference destroys the stored result, and the reader
// on the main thread is the one that touched it last.
template <typename T, typename Work>
std::function<void()> task(QFutureInterface<T> promise, Work work)
{
    return [promise = std::move(promise), work = std::move(work)]() mutable {
        if constexpr (std::is_void_v<T>)
            work();
        else
            promise.reportResult(work());
        annotateHandOver(&promise.resultStoreBase());
        promise.reportFinished();
        dispatchMain([released = std::move(promise)] { });
    };
}

template <typename Work>
using ResultOf = std::invoke_result_t<std::decay_t<Work> &>;

} // namespace async_detail

// Runs the work on the executor: a QThreadPool, or a SerialQueue where the order of the works
// matters. The work gets copies of what it needs, never main-thread objects.
template <typename Executor, typename Work>
QFuture<async_detail::ResultOf<Work>> runAsync(Executor &executor, Work &&work)
{
    using T = async_detail::ResultOf<Work>;
    QFutureInterface<T> promise;
    promise.reportStarted();
    QFuture<T> future = promise.future();
    std::function<void()> block = async_detail::task<T>(std::move(promise), std::forward<Work>(work));
    if constexpr (std::is_same_v<std::decay_t<Executor>, SerialQueue>)
        executor.async(std::move(block));
    else
        startOnPool(executor, std::move(block));
    return future;
}

// Runs the work on the application-wide thread pool.
template <typename Work>
QFuture<async_detail::ResultOf<Work>> runAsync(Work &&work)
{
    return runAsync(*QThreadPool::globalInstance(), std::forward<Work>(work));
}

// Calls the callback with the future's result (or with nothing, for a QFuture<void>) on the
// context's thread once the future has finished, unless the context has been destroyed by then
// or the future was cancelled. Called on the context's thread.
template <typename T, typename Callback>
void onFinished(const QFuture<T> &future, QObject *context, Callback &&callback)
{
    Q_ASSERT(context && context->thread() == QThread::currentThread());
    // The watcher is the context's child: it goes with the context, and with it the callback.
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
        [watcher, callback = std::forward<Callback>(callback)]() mutable {
            watcher->deleteLater();
            const QFuture<T> finished = watcher->future();
            if (finished.isCanceled())
                return;
            annotateTakeOver(async_detail::handOverToken(finished));
            if constexpr (std::is_void_v<T>)
                callback();
            else
                callback(finished.result());
        });
    watcher->setFuture(future);
}

namespace async_detail {

struct Nothing
{
    template <typename... Arguments>
    void operator()(Arguments &&...) const
    { }
};

} // namespace async_detail

// Binds a plain callback (a job's "done", an answer handed on through a std::function) to a
// context object, as a connection with a context is bound: while the context lives the callback
// is called on the spot; once it is gone, `otherwise` is called instead with the same arguments
// (nothing, when none is given). A callback that answers a question (a pattern asking for its
// view) answers what `otherwise` answers once the context is gone, so it needs an `otherwise` of
// the same type. For the context's thread. The callback captures `this` and needs no guard of
// its own.
template <typename Callback, typename Otherwise = async_detail::Nothing>
auto whileAlive(QObject *context, Callback &&callback, Otherwise &&otherwise = {})
{
    return [guard = QPointer<QObject>(context), callback = std::forward<Callback>(callback),
               otherwise = std::forward<Otherwise>(otherwise)](auto &&...arguments) {
        if (guard)
            return callback(std::forward<decltype(arguments)>(arguments)...);
        return otherwise(std::forward<decltype(arguments)>(arguments)...);
    };
}

} // namespace platform
