/*
 * Raises two signals in the test process and expects the watcher to report both, in order.
 */
#include "platform/TerminationSignals.h"

#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <csignal>
#include <gtest/gtest.h>

TEST(TerminationSignals, ASignalToEndArrivesOnTheMainThreadInsteadOfEndingTheProcess)
{
    platform::TerminationSignals watcher;
    // Without the handlers, the first raise() would end the whole test run.
    ASSERT_TRUE(watcher.isInstalled());
    QSignalSpy spy(&watcher, &platform::TerminationSignals::terminationRequested);
    ::raise(SIGTERM);
    ::raise(SIGHUP);
    ASSERT_TRUE(testing_support::waitUntil([&] { return spy.size() == 2; }));
    EXPECT_EQ(spy.at(0).first().toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).first().toInt(), SIGHUP);
}
