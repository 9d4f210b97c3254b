/*
 * Checks when an action opens its kind, when it reports completion, how long it counts as
 * launching and what it adds to the statistics. Each test builds a Resource, whose test kind
 * records how it was opened and keeps the callback that reports the end. Completion and changes of
 * state arrive through the event loop, so the tests keep it turning with waitUntil.
 */
#include "tests/support/TestActionType.h"
#include "app/model/Action.h"
#include "app/model/StatisticsStore.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

// Holds its own share of the kind, so openCount can still be read after the action has been
// released.
struct Resource
{
    std::shared_ptr<TestActionType> kind = std::make_shared<TestActionType>();
    std::shared_ptr<Action> action;

    explicit Resource(Action::Launch launch, std::optional<double> delay = std::nullopt, bool hidden = false)
    {
        kind->target = QStringLiteral("there");
        action
            = std::make_shared<Action>(QStringLiteral("A"), QStringLiteral("A"), launch, hidden, true, kind, 0, delay);
    }
};

} // namespace

TEST(ActionRun, AutomaticStartWaitsForTheDelayOtherRunsDoNot)
{
    Resource delayed(Action::Launch::onStart, 0.4);
    QElapsedTimer clock;
    clock.start();
    std::optional<bool> completed;
    delayed.action->run(true, [&](bool ok) { completed = ok; });
    EXPECT_EQ(delayed.kind->openCount, 0);
    ASSERT_TRUE(waitUntil([&] { return completed.has_value(); }));
    // The delay is in seconds, 0.4 being 400 ms; 350 leaves room for a timer that fires slightly
    // early.
    EXPECT_GE(clock.elapsed(), 350);
    EXPECT_TRUE(*completed);

    // By hand: no delay, but never in the caller's own turn of the event loop.
    Resource manual(Action::Launch::onStart, 5.0);
    bool done = false;
    manual.action->run(false, [&](bool) { done = true; });
    EXPECT_FALSE(done);
    // The 5 second delay would outlast this 2 second wait, so passing shows that it was not
    // applied.
    ASSERT_TRUE(waitUntil([&] { return done; }, 2s));
}

TEST(ActionRun, OnlyAutomaticRunsOpenHidden)
{
    Resource finish(Action::Launch::onFinish, 30.0, true);
    bool done = false;
    finish.action->run(true, [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }, 2s)); // the delay is only for starting
    EXPECT_TRUE(finish.kind->lastHidden);

    done = false;
    finish.action->run(false, [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(finish.kind->lastHidden);
}

TEST(ActionRun, LaunchingStateEndsWithTheKindOrAFailure)
{
    Resource resource(Action::Launch::manually);
    bool done = false;
    resource.action->run(false, [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Completion means that the opening is done; launching goes on until the kind reports its end
    // or the time runs out.
    EXPECT_TRUE(resource.action->isLaunching());
    // The kind may report the end from any thread.
    std::thread reporter(resource.kind->lastOnEnded);
    reporter.join();
    ASSERT_TRUE(waitUntil([&] { return !resource.action->isLaunching(); }));

    // A failed opening still calls the completion, with false, and leaves no launching state
    // behind.
    resource.kind->failsToOpen = true;
    std::optional<bool> result;
    resource.action->run(false, [&](bool ok) { result = ok; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_FALSE(resource.action->isLaunching());
}

TEST(ActionRun, LaunchingStateTimesOut)
{
    Resource resource(Action::Launch::manually);
    EXPECT_EQ(resource.action->launchingStateTimeout(), 2s);
    resource.action->setLaunchingStateTimeout(400ms);
    bool done = false;
    QElapsedTimer clock;
    resource.action->run(false, [&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Started after completion, so the time measured can be shorter than the full 400 ms.
    clock.start();
    ASSERT_TRUE(resource.action->isLaunching());
    ASSERT_TRUE(waitUntil([&] { return !resource.action->isLaunching(); }));
    EXPECT_GE(clock.elapsed(), 350);
}

TEST(ActionRun, EveryRunCountsAndAGoneResourceNeverCompletes)
{
    // A copy, since the shared counter goes on changing; after, below, can be a reference.
    const RunCounter before = StatisticsStore::shared().runCounter();
    Resource resource(Action::Launch::manually);
    int completions = 0;
    resource.action->run(false, [&](bool) { ++completions; });
    resource.action->run(false, [&](bool) { ++completions; });
    // Runs are counted at the call, before either has completed.
    EXPECT_EQ(resource.action->numberOfRuns(), 2);
    ASSERT_TRUE(waitUntil([&] { return completions == 2; }));
    const RunCounter &after = StatisticsStore::shared().runCounter();
    EXPECT_EQ(after.resource, before.resource + 2);
    EXPECT_EQ(after.actionTypes.value(QStringLiteral("test-kind")),
        before.actionTypes.value(QStringLiteral("test-kind")) + 2);

    Resource gone(Action::Launch::onStart, 0.2);
    bool called = false;
    gone.action->run(true, [&](bool) { called = true; });
    // Releases the action within its 0.2 second delay; the 400 ms below then pass the moment it
    // would have opened.
    gone.action.reset();
    testing_support::spinEventLoop(400ms);
    EXPECT_FALSE(called);
    EXPECT_EQ(gone.kind->openCount, 0);
}
