#include "platform/OperationQueue.h"

#include "platform/SanitizerAnnotations.h"
#include "tests/support/TestSupport.h"

#include <QMutex>
#include <QWaitCondition>

#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Operations that block until the test opens the gate.
struct Gate
{
    void pass()
    {
        QMutexLocker lock(&mutex);
        while (!open)
            platform::waitOn(opened, mutex); // the relock inside Qt, told to ThreadSanitizer
    }
    void release()
    {
        QMutexLocker lock(&mutex);
        open = true;
        opened.wakeAll();
    }
    QMutex mutex;
    QWaitCondition opened;
    bool open = false;
};

} // namespace

TEST(OperationQueue, RunsAtMostItsWidthAtOnceAndWaitsForAll)
{
    platform::OperationQueue queue(QStringLiteral("test"), 3);
    Gate gate;
    std::atomic<int> running = 0, highest = 0, finished = 0;
    for (int i = 0; i < 10; ++i) {
        queue.addOperation([&] {
            const int now = ++running;
            int seen = highest;
            while (now > seen && !highest.compare_exchange_weak(seen, now)) { }
            gate.pass();
            --running;
            ++finished;
        });
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return running == 3; }));
    testing_support::spinEventLoop(50ms);
    EXPECT_EQ(running, 3);
    EXPECT_EQ(queue.operationCount(), 10);
    gate.release();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(finished, 10);
    EXPECT_EQ(highest, 3);
    EXPECT_EQ(queue.operationCount(), 0);
}

TEST(OperationQueue, CancellingDropsOnlyTheOperationsThatHaveNotStarted)
{
    platform::OperationQueue queue(QStringLiteral("test"), 2);
    Gate gate;
    std::atomic<int> started = 0, finished = 0;
    for (int i = 0; i < 6; ++i) {
        queue.addOperation([&] {
            ++started;
            gate.pass();
            ++finished;
        });
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return started == 2; }));
    queue.cancelAllOperations();
    EXPECT_EQ(queue.operationCount(), 2);
    gate.release();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(finished, 2);

    // The queue takes new operations after a cancel.
    queue.addOperation([&] { ++finished; });
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(finished, 3);
}
