/*
 * Checks three input observers against a real window, the real pointer and real timers. The window
 * tests share a fixture that shows and activates a window before the body runs, then send it
 * synthetic key, mouse and wheel events and look at what reaches the actions. The mouse move tests
 * need no window and run the event loop so that timer ticks can arrive. Calls are recorded in
 * local variables captured by reference; each is declared before its observer, so it is still
 * alive while the observer is being destroyed.
 */
#include "framework/foundation/EventObserver.h"

#include "framework/foundation/MouseMoveObserver.h"
#include "framework/foundation/SwipeEventObserver.h"
#include "platform/EventMonitor.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::EventType;
using Direction = SwipeEventObserver::Direction;

namespace {

struct WindowFixture : ::testing::Test
{
    void SetUp() override
    {
        window.setGeometry(100, 100, 300, 200);
        window.show();
        window.activateWindow();
        // Activation is granted by the window system some time after the request, so this waits
        // for it. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Sends one wheel event straight to the window and returns once it has been handled, so
    // callers can check their counts on the next line. The deltas travel as pixel deltas cut to
    // whole numbers: 5.01 would arrive as 5, so fractional values have to be tested through
    // directionFor. The event's own position stays at (10, 10) wherever the real pointer is.
    void scroll(double dx, double dy)
    {
        const QPointF inside(10, 10);
        QWheelEvent event(inside, window.windowHandle()->mapToGlobal(inside), QPoint(int(dx), int(dy)), QPoint(),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.windowHandle(), &event);
    }

    QWidget window;
};

} // namespace

using EventObserverTest = WindowFixture;

TEST_F(EventObserverTest, StartingAgainLeavesOnePairOfMonitorsAndOnlyTheNewAction)
{
    const int before = platform::EventMonitor::monitorCount();
    std::vector<std::string> calls;
    {
        EventObserver observer;
        observer.start(platform::eventMask(EventType::LeftMouseDown) | platform::eventMask(EventType::KeyDown),
            [&](const platform::Event &, const QPointF &) { calls.push_back("first"); });
        observer.start(platform::eventMask(EventType::KeyDown),
            [&](const platform::Event &, const QPointF &) { calls.push_back("second"); });
        EXPECT_TRUE(observer.hasLocalMonitor());
        EXPECT_FALSE(observer.hasGlobalMonitor()) << "no global key monitor is possible";
        // One more, not two or three: the second start removed what the first had installed, and a
        // mask of key events alone adds just the local monitor.
        EXPECT_EQ(platform::EventMonitor::monitorCount(), before + 1);

        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        // A mouse press was in the first mask only, so neither action may record it.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(calls, std::vector<std::string> {"second"});

        observer.stop();
        // A second stop must change nothing, and the observer must still be able to start again
        // afterwards.
        observer.stop();
        QTest::keyClick(window.windowHandle(), Qt::Key_A);
        EXPECT_EQ(calls.size(), 1u);
        observer.start(platform::eventMask(EventType::LeftMouseDown), [](const platform::Event &, const QPointF &) {});
        EXPECT_TRUE(observer.hasGlobalMonitor());
    }
    // The observer was still running when its block ended, so only its destructor can have brought
    // the count back.
    EXPECT_EQ(platform::EventMonitor::monitorCount(), before) << "destruction removes the monitors";
}

TEST(SwipeEventObserver, DirectionsNeedTheLargerDeltaBeyondTheThreshold)
{
    struct Case
    {
        double dx, dy;
        std::optional<Direction> direction;
    };
    // The larger absolute delta picks the axis and its sign picks the direction, with positive dy
    // meaning down. The comparison with the threshold is strict: 5 gives nothing, 5.01 gives
    // Right. Equal deltas such as (8, 8) give nothing although both exceed 5.
    const std::vector<Case> cases {
        {12, 3, Direction::Right},
        {-12, 3, Direction::Left},
        {1, 8, Direction::Down},
        {1, -8, Direction::Up},
        {5, 0, std::nullopt},
        {0, -5, std::nullopt},
        {8, 8, std::nullopt},
        {-8, 8, std::nullopt},
        {5.01, 0, Direction::Right},
        {0, 0, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwipeEventObserver::directionFor(c.dx, c.dy, 5.0), c.direction) << c.dx << ", " << c.dy;
}

using SwipeEventObserverTest = WindowFixture;

TEST_F(SwipeEventObserverTest, CallsTheActionForItsDirectionsOverTheVisibleWindowOnly)
{
    int swipes = 0;
    SwipeEventObserver observer;
    EXPECT_EQ(observer.threshold(), 5.0);
    observer.start(window.windowHandle(), {Direction::Left}, [&] { ++swipes; });

    QCursor::setPos(window.frameGeometry().center());
    // The pointer may arrive only after setPos has returned, and the observer goes by the
    // pointer's position, so scrolling at once could test the wrong place.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QCursor::pos() == window.frameGeometry().center(); }));
    scroll(12, 3); // right
    EXPECT_EQ(swipes, 0);
    scroll(-12, 3); // left
    EXPECT_EQ(swipes, 1);

    QCursor::setPos(window.frameGeometry().bottomRight() + QPoint(40, 40));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !window.frameGeometry().contains(QCursor::pos()); }));
    // The same event that counted before, still sent to the window itself: only the pointer has
    // moved.
    scroll(-12, 3);
    EXPECT_EQ(swipes, 1) << "the pointer is outside the window";

    QCursor::setPos(window.frameGeometry().center());
    ASSERT_TRUE(testing_support::waitUntil([&] { return QCursor::pos() == window.frameGeometry().center(); }));
    // A new threshold applies to the running observer without another start: a delta of 12 fails
    // against 20 and passes against 5.
    observer.setThreshold(20);
    scroll(-12, 3);
    EXPECT_EQ(swipes, 1) << "below the new threshold";
    observer.setThreshold(5);
    scroll(-12, 3);
    EXPECT_EQ(swipes, 2);

    // The pointer is still over the place where the window was, so visibility alone makes the
    // difference here.
    window.hide();
    scroll(-12, 3);
    EXPECT_EQ(swipes, 2) << "the window is hidden";
}

TEST(MouseMoveObserver, ReportsOnceWhenStartedThenOnEveryTickUntilStopped)
{
    std::vector<QPointF> reports;
    MouseMoveObserver observer;
    observer.start(0, 0.05, [&](const QPointF &point) { reports.push_back(point); });
    ASSERT_EQ(reports.size(), 1u) << "the first report comes inside start";
    EXPECT_EQ(reports[0], QPointF(QCursor::pos()));
    ASSERT_TRUE(testing_support::waitUntil([&] { return reports.size() >= 3; }));
    observer.stop();
    const size_t stopped = reports.size();
    // Running the loop gives a timer that survived stop the chance to fire and raise the count.
    testing_support::spinEventLoop(150ms);
    EXPECT_EQ(reports.size(), stopped);
    EXPECT_FALSE(observer.isRunning());
}

TEST(MouseMoveObserver, DestructionEndsTheTimer)
{
    int reports = 0;
    {
        MouseMoveObserver observer;
        observer.start(0, 0.02, [&](const QPointF &) { ++reports; });
    }
    testing_support::spinEventLoop(100ms);
    // The one report was made inside start; no event loop ran before the observer died, so a
    // higher count could only come from a timer that outlived it.
    EXPECT_EQ(reports, 1);
}
