/*
 * Checks how work handed to a worker thread gives its result back to a callback tied to a QObject,
 * and when that callback must stay silent. Work goes through runAsync, on its default, a serial
 * queue or a given pool, and onFinished joins the future to a context and a callback. Since
 * answers come back on the test's own thread, the tests wait with waitUntil before they look at
 * what a callback wrote. Where silence is expected, a second callback that does answer marks the
 * moment at which the silent one would have spoken.
 */
#include "platform/Async.h"
#include "tests/support/TestSupport.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

TEST(Async, TheResultArrivesOnTheContextThreadFromAWorker)
{
    QObject context;
    // Atomic because the worker writes it and the test thread reads it; the two variables below
    // are written by the callback on the test thread itself, so they need no guard.
    std::atomic<QThread *> workedOn = nullptr;
    std::optional<QString> received;
    QThread *calledOn = nullptr;
    platform::onFinished(platform::runAsync([&workedOn] {
        workedOn = QThread::currentThread();
        return QStringLiteral("made on a worker");
    }),
        &context, [&](const QString &result) {
            received = result;
            calledOn = QThread::currentThread();
        });
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.has_value(); }));
    EXPECT_EQ(*received, QStringLiteral("made on a worker"));
    EXPECT_EQ(calledOn, QThread::currentThread());
    EXPECT_NE(workedOn.load(), QThread::currentThread());
}

TEST(Async, NothingArrivesOnceTheContextIsGone)
{
    // Holds the work back until the context is destroyed; without it the future could finish
    // first, and the test would not show what a lost context does.
    QSemaphore release;
    auto gone = std::make_unique<QObject>();
    QObject alive;
    bool goneCalled = false;
    bool aliveCalled = false;
    const QFuture<int> future = platform::runAsync([&release] {
        release.acquire();
        return 7;
    });
    platform::onFinished(future, gone.get(), [&](int) { goneCalled = true; });
    platform::onFinished(future, &alive, [&](int) { aliveCalled = true; });
    gone.reset();
    release.release();
    // Both watchers were told in the same pass: once the living one has its answer, the other
    // would have had its own.
    ASSERT_TRUE(testing_support::waitUntil([&] { return aliveCalled; }));
    EXPECT_FALSE(goneCalled);
}

TEST(Async, TheFutureFinishesWithoutTheMainLoop)
{
    // The work must not need the main thread to finish: the main thread may be the one
    // waiting for it (at quit).
    QFuture<int> future = platform::runAsync([] { return 42; });
    // Blocks this thread without running its event loop, so work that needed the loop in order to
    // finish would hang here.
    future.waitForFinished();
    EXPECT_TRUE(future.isFinished());
    // A future that has finished already still answers.
    QObject context;
    std::optional<int> received;
    platform::onFinished(future, &context, [&](int value) { received = value; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.has_value(); }));
    EXPECT_EQ(*received, 42);
}

TEST(Async, WorkOnASerialQueueRunsAndAnswersInOrder)
{
    platform::SerialQueue queue(QStringLiteral("async test"));
    QObject context;
    std::atomic<int> running = 0;
    std::atomic<int> mostRunning = 0;
    std::vector<int> answers;
    for (int i = 0; i < 12; ++i) {
        // The index is captured by value because the loop has moved on by the time the work runs;
        // the counters are captured by reference and outlive the wait below.
        platform::onFinished(platform::runAsync(queue, [&, i] {
            // The count includes this item: alone it reads 1, while an overlap with one other
            // would read 2 and fail the last check.
            const int now = ++running;
            mostRunning = std::max(mostRunning.load(), now);
            // Keeps each item busy long enough for an overlap to show.
            QThread::usleep(300);
            --running;
            return i;
        }),
            &context, [&answers](int value) { answers.push_back(value); });
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return answers.size() == 12; }));
    EXPECT_EQ(answers, (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(mostRunning.load(), 1);
}

TEST(Async, VoidWorkAndItsOwnPool)
{
    QThreadPool pool;
    QObject context;
    std::atomic<QThread *> workedOn = nullptr;
    bool called = false;
    platform::onFinished(platform::runAsync(pool, [&workedOn] { workedOn = QThread::currentThread(); }), &context,
        [&called] { called = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return called; }));
    EXPECT_NE(workedOn.load(), QThread::currentThread());
    // A null pointer also differs from the current thread, so the check above would pass even if
    // the work had never run.
    EXPECT_NE(workedOn.load(), nullptr);
}

TEST(Async, ACancelledFutureCallsNothing)
{
    QFutureInterface<int> cancelled;
    cancelled.reportStarted();
    QObject context;
    QObject witness;
    bool cancelledCalled = false;
    bool witnessCalled = false;
    platform::onFinished(cancelled.future(), &context, [&](int) { cancelledCalled = true; });
    cancelled.reportCanceled();
    // The future finishes without a result ever being reported, so finishing alone must not
    // trigger the callback: there is no value to hand it.
    cancelled.reportFinished();
    // A later finished future, watched after the cancelled one, answers after it would have.
    platform::onFinished(platform::runAsync([] { return 1; }), &witness, [&](int) { witnessCalled = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return witnessCalled; }));
    EXPECT_FALSE(cancelledCalled);
}

// A callback bound to a context runs while the context lives and gives way to `otherwise`
// once it is gone, a question answered by either.
TEST(Async, ABoundCallbackRunsWhileItsContextLives)
{
    auto context = std::make_unique<QObject>();
    std::vector<int> called;
    std::vector<int> otherwise;
    const auto done = platform::whileAlive(
        context.get(), [&](int value) { called.push_back(value); }, [&](int value) { otherwise.push_back(value); });
    // Without a fallback, a call after the context is gone does nothing: 2 is stored as 20, and
    // the later 4 leaves no trace in either list.
    const auto silent = platform::whileAlive(context.get(), [&](int value) { called.push_back(value * 10); });
    // Both lambdas spell out their return type, as the second would otherwise return nullptr_t
    // rather than a QObject pointer.
    const auto question = platform::whileAlive(
        context.get(), [&context]() -> QObject * { return context.get(); }, []() -> QObject * { return nullptr; });
    done(1);
    silent(2);
    EXPECT_EQ(question(), context.get());
    context.reset();
    done(3);
    silent(4);
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(called, (std::vector<int> {1, 20}));
    EXPECT_EQ(otherwise, (std::vector<int> {3}));
}
