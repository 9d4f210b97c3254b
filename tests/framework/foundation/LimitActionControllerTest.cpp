#include "framework/foundation/LimitActionController.h"

#include "platform/Dispatch.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

// When each run began and ended, in milliseconds since the clock started, and where it ran.
struct RunLog
{
    QElapsedTimer clock;
    mutable QMutex mutex;
    std::vector<qint64> starts;
    std::vector<qint64> ends;
    std::atomic<bool> anyOnMainThread = false;

    RunLog() { clock.start(); }
    void begin()
    {
        if (platform::isMainThread())
            anyOnMainThread = true;
        QMutexLocker lock(&mutex);
        starts.push_back(clock.elapsed());
    }
    void end()
    {
        QMutexLocker lock(&mutex);
        ends.push_back(clock.elapsed());
    }
    size_t started() const
    {
        QMutexLocker lock(&mutex);
        return starts.size();
    }
    size_t finished() const
    {
        QMutexLocker lock(&mutex);
        return ends.size();
    }
    qint64 start(size_t i) const
    {
        QMutexLocker lock(&mutex);
        return starts.at(i);
    }
};

} // namespace

TEST(LimitActionController, ABurstOfRequestsRunsAtOnceAndOnceMoreAfterThePause)
{
    RunLog log;
    LimitActionController controller(1.0, QualityOfService::Default, [&] {
        log.begin();
        log.end();
    });

    for (int i = 0; i < 10; ++i) {
        controller.perform();
        QThread::msleep(10);
    }
    ASSERT_TRUE(waitUntil([&] { return log.started() == 2; }));
    EXPECT_LT(log.start(0), 700); // the first request does not wait for a pause
    EXPECT_GE(log.start(1) - log.start(0), 950);
    EXPECT_LT(log.start(1) - log.start(0), 5000);
    EXPECT_FALSE(log.anyOnMainThread);

    // Had a third run been pending, flushing would run it now.
    controller.flush();
    EXPECT_EQ(log.started(), 2u);
}

TEST(LimitActionController, ARequestAfterThePauseRunsWithoutWaiting)
{
    RunLog log;
    LimitActionController controller(1.0, QualityOfService::Utility, [&] { log.begin(); });
    controller.perform();
    ASSERT_TRUE(waitUntil([&] { return log.started() == 1; }));
    testing_support::spinEventLoop(1050ms); // the pause is over

    const qint64 requestedAt = log.clock.elapsed();
    controller.perform();
    ASSERT_TRUE(waitUntil([&] { return log.started() == 2; }));
    EXPECT_LT(log.start(1) - requestedAt, 700); // a pause would be 1000
}

TEST(LimitActionController, TheNextRunWaitsForTheCompletionAndThePause)
{
    RunLog log;
    std::atomic<qint64> signalledAt = -1;
    LimitActionController controller(0.2, QualityOfService::Default, [&](LimitActionController::Completion done) {
        log.begin();
        if (log.started() > 1)
            return; // dropping the completion finishes the run
        // The work finishes elsewhere, 300 ms later.
        std::thread([&log, &signalledAt, done] {
            std::this_thread::sleep_for(300ms);
            signalledAt = log.clock.elapsed();
            done.signal();
        }).detach();
    });

    controller.perform();
    controller.perform();
    ASSERT_TRUE(waitUntil([&] { return log.started() == 2; }));
    ASSERT_GE(signalledAt, 0);
    EXPECT_GE(log.start(1), signalledAt + 190); // the pause begins only once the work is done
    EXPECT_GE(log.start(1) - log.start(0), 480);
}

struct FailingRun
{
    const char *name;
    std::function<void(LimitActionController::Completion)> run;
};

class LimitActionControllerFailingRun : public testing::TestWithParam<FailingRun>
{
};

// A run that ends without a proper signal must not stall the throttle: every later request
// (a later save) would wait for it for ever.
TEST_P(LimitActionControllerFailingRun, LaterRequestsStillRun)
{
    std::atomic<int> runs = 0;
    LimitActionController controller(0.05, QualityOfService::Default, [&](LimitActionController::Completion done) {
        if (++runs == 1)
            GetParam().run(std::move(done));
        else
            done.signal();
    });
    controller.perform();
    ASSERT_TRUE(waitUntil([&] { return runs == 1; }));
    controller.perform();
    EXPECT_TRUE(waitUntil([&] { return runs == 2; }));
}

INSTANTIATE_TEST_SUITE_P(Runs, LimitActionControllerFailingRun,
    testing::Values(FailingRun {"DropsTheCompletion", [](LimitActionController::Completion) {}},
        FailingRun {"Throws", [](LimitActionController::Completion) { throw std::runtime_error("disk full"); }},
        FailingRun {"DropsItOnAnotherThreadLater",
            [](LimitActionController::Completion done) {
                std::thread([done] { std::this_thread::sleep_for(50ms); }).detach();
            }},
        FailingRun {"SignalsTwice",
            [](LimitActionController::Completion done) {
                done.signal();
                done.signal();
            }}),
    [](const testing::TestParamInfo<FailingRun> &caseInfo) { return caseInfo.param.name; });

TEST(LimitActionController, FlushRunsThePendingRequestNowAndWaitsForIt)
{
    RunLog log;
    LimitActionController controller(1.0, QualityOfService::Default, [&] {
        log.begin();
        QThread::msleep(100);
        log.end();
    });
    controller.perform();
    ASSERT_TRUE(waitUntil([&] { return log.started() == 1; }));
    controller.perform(); // pending behind the run and its one-second pause

    const qint64 flushedAt = log.clock.elapsed();
    controller.flush();
    EXPECT_EQ(log.finished(), 2u);
    EXPECT_LT(log.clock.elapsed() - flushedAt, 700);

    // Nothing pending: returns at once.
    const qint64 again = log.clock.elapsed();
    controller.flush();
    EXPECT_LT(log.clock.elapsed() - again, 700);
    EXPECT_EQ(log.started(), 2u);
}

TEST(LimitActionController, FlushAndDestructionWaitWithoutRunningTheEventLoop)
{
    // What is posted to the main thread (a timer's step, a bus call's answer) must not run
    // inside a flush: at quit it would open windows inside the quit.
    RunLog log;
    bool postedRan = false;
    {
        LimitActionController controller(1.0, QualityOfService::Default, [&] {
            log.begin();
            QThread::msleep(20);
            log.end();
        });
        controller.perform();
        controller.perform();
        platform::dispatchMain([&postedRan] { postedRan = true; });
        controller.flush();
        EXPECT_EQ(log.finished(), 2u);
        EXPECT_FALSE(postedRan);
        controller.perform();
    }
    EXPECT_EQ(log.finished(), 3u);
    EXPECT_FALSE(postedRan);
    EXPECT_TRUE(waitUntil([&] { return postedRan; }));
}

TEST(LimitActionController, DestroyingTheControllerRunsThePendingRequest)
{
    RunLog log;
    {
        LimitActionController controller(1.0, QualityOfService::Default, [&] { log.begin(); });
        controller.perform();
        ASSERT_TRUE(waitUntil([&] { return log.started() == 1; }));
        controller.perform();
    }
    EXPECT_EQ(log.started(), 2u);
    EXPECT_LT(log.clock.elapsed(), 900);
}
