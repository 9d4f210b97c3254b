#include "framework/foundation/LockedOperationRunner.h"

#include "tests/support/ObjectSlot.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::waitUntil;

TEST(LockedOperationRunner, WithoutMinimumTheLockEndsWithTheOperation)
{
    int runs = 0;
    bool workingInside = false;
    LockedOperationRunner *self = nullptr;
    LockedOperationRunner runner(std::nullopt, [&] {
        ++runs;
        workingInside = self->isWorking();
        self->run(); // ignored: locked
    });
    self = &runner;

    runner.run();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(workingInside);
    EXPECT_FALSE(runner.isLocked());
    EXPECT_FALSE(runner.isWorking());

    runner.run();
    EXPECT_EQ(runs, 2);
}

TEST(LockedOperationRunner, AMinimumDurationIgnoresRequestsUntilItHasPassed)
{
    QElapsedTimer clock;
    int runs = 0;
    LockedOperationRunner runner(0.3, [&] {
        ++runs;
        QThread::msleep(10);
    });
    clock.start();
    runner.run();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(runner.isLocked());

    QTimer::singleShot(100ms, [&] { runner.run(); });
    QTimer::singleShot(250ms, [&] { runner.run(); });
    ASSERT_TRUE(waitUntil([&] { return !runner.isLocked(); }));
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_EQ(runs, 1);

    runner.run();
    EXPECT_EQ(runs, 2);
}

TEST(LockedOperationRunner, AnOperationLongerThanTheMinimumKeepsTheLockUntilItReturns)
{
    LockedOperationRunner *self = nullptr;
    bool lockedWhileStillWorking = false;
    LockedOperationRunner runner(0.05, [&] {
        // The operation runs the event loop past the minimum duration.
        testing_support::spinEventLoop(150ms);
        lockedWhileStillWorking = self->isLocked();
    });
    self = &runner;
    runner.run();
    EXPECT_TRUE(lockedWhileStillWorking);
    EXPECT_FALSE(runner.isLocked());

    // A blocking operation: the overdue timer ends the lock as soon as the event loop runs.
    LockedOperationRunner blocking(0.02, [] { QThread::msleep(60); });
    blocking.run();
    EXPECT_TRUE(blocking.isLocked());
    EXPECT_TRUE(waitUntil([&] { return !blocking.isLocked(); }, 200ms));
}

TEST(LockedOperationRunner, ATimerOfAnEarlierRunDoesNotEndALaterLock)
{
    int runs = 0;
    LockedOperationRunner *self = nullptr;
    LockedOperationRunner runner(0.05, [&] {
        // Switched off during the first run: the lock ends with the operation, while the
        // first run's timer is still pending.
        if (++runs == 1)
            self->setMinimumDuration(std::nullopt);
    });
    self = &runner;
    runner.run();
    EXPECT_FALSE(runner.isLocked());

    runner.setMinimumDuration(0.3);
    runner.run();
    testing_support::spinEventLoop(100ms); // the first run's timer fires meanwhile
    EXPECT_TRUE(runner.isLocked());
    EXPECT_EQ(runs, 2);
}

TEST(LockedOperationRunner, TheOperationMayDestroyTheRunner)
{
    for (const std::optional<double> minimum : {std::optional<double>(), std::optional<double>(0.0)}) {
        SCOPED_TRACE(minimum ? "with a minimum duration" : "without a minimum duration");
        testing_support::ObjectSlot<LockedOperationRunner> slot;
        int runs = 0;
        slot.emplace(minimum, [&] {
            ++runs;
            slot.destroy();
        });
        slot->run();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(slot.untouchedSinceDestroyed());
        // The timer of the minimum duration went with the runner.
        testing_support::spinEventLoop(50ms);
        EXPECT_TRUE(slot.untouchedSinceDestroyed());
    }
}
