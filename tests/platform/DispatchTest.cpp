/*
 * Checks that blocks handed to the main thread or to a serial queue run on the right thread, in
 * order and no earlier than asked.
 */
#include "platform/Dispatch.h"
#include "tests/support/TestSupport.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace std::chrono_literals;

TEST(Dispatch, MainBlocksRunOnTheMainThreadInSubmissionOrder)
{
    std::vector<int> order;
    std::atomic<bool> allOnMain = true;
    QThread *worker = QThread::create([&] {
        for (int i = 0; i < 5; ++i)
            platform::dispatchMain([&, i] {
                allOnMain = allOnMain && platform::isMainThread();
                order.push_back(i);
            });
    });
    worker->start();
    worker->wait();
    delete worker;
    // No lock is needed for order: the blocks fill it on the main thread, which is also the one
    // reading it here.
    ASSERT_TRUE(testing_support::waitUntil([&] { return order.size() == 5; }));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(allOnMain);
}

TEST(Dispatch, MainAfterFromAWorkerWaitsForTheDelay)
{
    QElapsedTimer clock;
    clock.start();
    std::atomic<qint64> ranAt = -1;
    QThread *worker = QThread::create([&] { platform::dispatchMainAfter(150ms, [&] { ranAt = clock.elapsed(); }); });
    worker->start();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ranAt >= 0; }));
    worker->wait();
    delete worker;
    // Allows 10 ms less than the delay, for timer rounding.
    EXPECT_GE(ranAt, 140);
}

TEST(SerialQueue, RunsOneBlockAtATimeInOrder)
{
    platform::SerialQueue queue(QStringLiteral("test"));
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<int> maxRunning = 0;
    for (int i = 0; i < 20; ++i)
        queue.async([&, i] {
            // Two blocks overlapping would make this 2, and maxRunning with it; the sleep gives an
            // overlap time to show.
            const int now = ++running;
            maxRunning = std::max(maxRunning.load(), now);
            EXPECT_TRUE(queue.isCurrent());
            QThread::usleep(500);
            order.push_back(i);
            --running;
        });
    // Must come before order is read, as the blocks still write to it until the queue is idle.
    queue.waitUntilIdle();
    EXPECT_EQ(maxRunning, 1);
    ASSERT_EQ(order.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(queue.isCurrent());

    int value = 0;
    // Returns only after the block has run, so value can be read at once.
    queue.sync([&] { value = 7; });
    EXPECT_EQ(value, 7);
}
