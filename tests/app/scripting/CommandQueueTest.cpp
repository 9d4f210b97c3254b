/*
 * Checks how a queue shares its turns between callers and holds back requests that may ask the
 * user. Each request receives a Done callback and counts against its caller until that is called,
 * so the tests keep callbacks to hold requests open. Requests run from the event loop, which
 * waitUntil turns, so nothing has run right after enqueue.
 */
#include "app/scripting/CommandQueue.h"

#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// A flood from one caller does not hold back another's request: callers are served in turn.
TEST(CommandQueue, CallersAreServedInTurn)
{
    CommandQueue queue;
    QStringList ran;
    // All fifty are queued before the other caller's request, so plain first-come order would put
    // that one at index 50.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(queue.enqueue([&ran](CommandQueue::Done done) {
            ran.append(QStringLiteral("flood"));
            done();
        }, CommandQueue::Kind::immediate, QStringLiteral(":1.10")));
    }
    ASSERT_TRUE(queue.enqueue([&ran](CommandQueue::Done done) {
        ran.append(QStringLiteral("other"));
        done();
    }, CommandQueue::Kind::immediate, QStringLiteral(":1.11")));
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 51; }, 10s));
    // Turns give flood, other, flood and so on, or other first, so the index is 0 or 1.
    EXPECT_LE(ran.indexOf(QStringLiteral("other")), 1) << ran.join(QLatin1Char(' ')).toStdString();
}

// What one caller may have waiting or running is bounded, and a bounded caller does not bound
// another; once its requests are done it may send more.
TEST(CommandQueue, OneCallerHasAtMostItsShareWaiting)
{
    CommandQueue queue;
    std::vector<CommandQueue::Done> held;
    // Keeping the callback without calling it leaves the request running, and so still counted.
    const auto hold = [&held](CommandQueue::Done done) { held.push_back(std::move(done)); };
    for (qsizetype i = 0; i < CommandQueue::maxPerCaller; ++i)
        ASSERT_TRUE(queue.enqueue(hold, CommandQueue::Kind::immediate, QStringLiteral(":1.10")));
    // The share is one per caller over both kinds, so an interactive request is refused as well.
    EXPECT_FALSE(queue.enqueue(hold, CommandQueue::Kind::immediate, QStringLiteral(":1.10")));
    EXPECT_FALSE(queue.enqueue(hold, CommandQueue::Kind::interactive, QStringLiteral(":1.10")));
    EXPECT_TRUE(queue.enqueue(hold, CommandQueue::Kind::immediate, QStringLiteral(":1.11")));
    // Every accepted request starts although none is done: immediate requests do not wait for each
    // other. The extra one is the second caller's.
    ASSERT_TRUE(testing_support::waitUntil([&] { return held.size() == std::size_t(CommandQueue::maxPerCaller) + 1; }, 10s));
    EXPECT_EQ(queue.countOf(QStringLiteral(":1.10")), CommandQueue::maxPerCaller);
    for (const CommandQueue::Done &done : held)
        done();
    // Done twice counts once.
    held.front()();
    EXPECT_EQ(queue.countOf(QStringLiteral(":1.10")), 0);
    EXPECT_TRUE(queue.enqueue(hold, CommandQueue::Kind::immediate, QStringLiteral(":1.10")));
}

// Behind a modal window only the requests that may ask the user wait, one at a time.
TEST(CommandQueue, InteractiveRequestsWaitForAModalWindowAndEachOther)
{
    CommandQueue queue;
    QStringList ran;
    CommandQueue::Done first;
    QWidget modal;
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(testing_support::waitUntil([] { return QGuiApplication::modalWindow() != nullptr; }, 10s));
    queue.enqueue([&](CommandQueue::Done done) {
        ran.append(QStringLiteral("start"));
        first = std::move(done);
    }, CommandQueue::Kind::interactive, QStringLiteral(":1.10"));
    queue.enqueue([&](CommandQueue::Done done) {
        ran.append(QStringLiteral("launch"));
        done();
    }, CommandQueue::Kind::interactive, QStringLiteral(":1.11"));
    queue.enqueue([&](CommandQueue::Done done) {
        ran.append(QStringLiteral("read"));
        done();
    }, CommandQueue::Kind::immediate, QStringLiteral(":1.10"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 1; }, 10s));
    EXPECT_EQ(ran, QStringList {QStringLiteral("read")});
    // Both interactive requests wait; the read, queued last, has already run.
    EXPECT_EQ(queue.pendingCount(), 2);

    modal.close();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 2; }, 10s));
    EXPECT_EQ(ran.last(), QStringLiteral("start"));
    // The start has run but its callback is still in first, so the launch keeps waiting without a
    // modal window.
    EXPECT_TRUE(queue.isBusy());
    EXPECT_EQ(queue.pendingCount(), 1);
    first();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 3; }, 10s));
    EXPECT_EQ(ran.last(), QStringLiteral("launch"));
}
