/*
 * Checks a controller that delays an action and merges requests made within the delay into one
 * run. Each new request restarts the interval, the action runs on the main thread, and destroying
 * the controller drops a pending run. Times are measured from just before the first request, with
 * some slack for timers.
 */
#include "framework/foundation/DelayedActionController.h"

#include "platform/Dispatch.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::waitUntil;

TEST(DelayedActionController, ABurstRunsTheActionOnceAfterTheLastRequestOnTheMainThread)
{
    QElapsedTimer clock;
    int runs = 0;
    qint64 ranAt = -1;
    bool onMainThread = false;
    // Declared after the locals its action captures by reference, so it is destroyed before them.
    DelayedActionController controller(QStringLiteral("search"), 0.1, [&] {
        ++runs;
        ranAt = clock.elapsed();
        onMainThread = platform::isMainThread();
    });

    clock.start();
    controller.perform();
    QTimer::singleShot(50ms, Qt::PreciseTimer, [&] { controller.perform(); });
    QTimer::singleShot(90ms, Qt::PreciseTimer, [&] { controller.perform(); });

    ASSERT_TRUE(waitUntil([&] { return runs > 0; }));
    // Undebounced, the first requests would have run at 100 and 150 ms, before this one.
    EXPECT_EQ(runs, 1);
    // The last request comes at about 90 ms and the interval is 100 ms, so the run is due near 190
    // ms.
    EXPECT_GE(ranAt, 185);
    EXPECT_LT(ranAt, 400);
    EXPECT_TRUE(onMainThread);
    EXPECT_FALSE(controller.isPending());
}

TEST(DelayedActionController, ASingleRequestRunsOnceAfterTheInterval)
{
    QElapsedTimer clock;
    int runs = 0;
    qint64 ranAt = -1;
    DelayedActionController controller(QStringLiteral("single"), 0.1, [&] {
        ++runs;
        ranAt = clock.elapsed();
    });
    clock.start();
    controller.perform();
    EXPECT_TRUE(controller.isPending());
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    EXPECT_GE(ranAt, 95);
    EXPECT_LT(ranAt, 300);
}

TEST(DelayedActionController, AControllerReleasedWithARequestPendingNeverRuns)
{
    int runs = 0;
    auto controller = std::make_unique<DelayedActionController>(QStringLiteral("released"), 0.05, [&] { ++runs; });
    controller->perform();
    controller.reset();
    // Waits twice the 50 ms interval, long enough for a run that outlived the controller to show
    // up.
    testing_support::spinEventLoop(100ms);
    EXPECT_EQ(runs, 0);
}

TEST(DelayedActionController, ARequestFromAnotherThreadRunsOnTheOwningThread)
{
    std::atomic<int> runs = 0;
    std::atomic<bool> onMainThread = false;
    DelayedActionController controller(QStringLiteral("cross-thread"), 0.02, [&] {
        // Stored before runs is raised, so the flag is already set when the waiting test sees a
        // count of 1.
        onMainThread = platform::isMainThread();
        ++runs;
    });
    QThread *worker = QThread::create([&] { controller.perform(); });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    EXPECT_TRUE(onMainThread);
}
