#include "app/core/ClickOutsideAppEventObserver.h"

#include "tests/support/TestSupport.h"

#include <QCursor>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The application's windows: the search window and the status item's window.
class ClickOutsideAppEventObserverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        searchWindow.setGeometry(100, 100, 300, 200);
        searchWindow.show();
        statusItem.setGeometry(600, 0, 24, 24);
        statusItem.setProperty(ClickOutsideAppEventObserver::statusBarWindowProperty, true);
        statusItem.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&searchWindow));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&statusItem));
    }

    static platform::Event leftMouseDown(QWindow *window)
    {
        platform::Event event;
        event.type = platform::EventType::LeftMouseDown;
        event.window = window;
        return event;
    }
    platform::Event outside() const { return leftMouseDown(nullptr); }
    platform::Event inSearchWindow() const { return leftMouseDown(searchWindow.windowHandle()); }
    platform::Event onStatusItem() const { return leftMouseDown(statusItem.windowHandle()); }

    ClickOutsideAppEventObserver::Action closeSearchWindow()
    {
        return [this] { ++closes; };
    }
    // Long enough for a pending click to have run several times over.
    static void waitPastTheInterval() { testing_support::spinEventLoop(400ms); }

    QWidget searchWindow;
    QWidget statusItem;
    int closes = 0;
};

} // namespace

TEST_F(ClickOutsideAppEventObserverTest, AnOutsideClickClosesTheSearchWindowAfterTheInterval)
{
    ClickOutsideAppEventObserver observer;
    EXPECT_EQ(observer.deduplicationInterval(), 0.1);
    EXPECT_EQ(observer.locationTolerance(), 2.0);

    observer.handle(outside(), QPointF(800, 500), closeSearchWindow());
    EXPECT_EQ(closes, 0) << "not at once";
    EXPECT_TRUE(observer.hasPendingOutsideClick());
    EXPECT_EQ(observer.pendingLocation(), QPointF(800, 500));

    ASSERT_TRUE(testing_support::waitUntil([&] { return closes == 1; }));
    EXPECT_FALSE(observer.hasPendingOutsideClick());
    EXPECT_EQ(observer.pendingLocation(), std::nullopt);
    waitPastTheInterval();
    EXPECT_EQ(closes, 1);
}

TEST_F(ClickOutsideAppEventObserverTest, TwoOutsideClicksInARowCloseOnceForTheSecond)
{
    ClickOutsideAppEventObserver observer;
    std::vector<int> which;
    observer.handle(outside(), QPointF(800, 500), [&] { which.push_back(1); });
    observer.handle(outside(), QPointF(900, 520), [&] { which.push_back(2); });
    EXPECT_EQ(observer.pendingLocation(), QPointF(900, 520));
    waitPastTheInterval();
    EXPECT_EQ(which, std::vector<int> {2});
}

TEST_F(ClickOutsideAppEventObserverTest, AClickOnTheStatusItemAtThePendingPlaceDropsIt)
{
    struct Case
    {
        const char *name;
        QPointF statusClick;
        int expectedCloses;
    };
    const std::vector<Case> cases {
        {"same place", QPointF(610, 10), 0},
        {"within the tolerance", QPointF(612, 8), 0},
        {"just beyond it horizontally", QPointF(612.5, 10), 1},
        {"just beyond it vertically", QPointF(610, 12.5), 1},
    };
    for (const Case &c : cases) {
        closes = 0;
        ClickOutsideAppEventObserver observer;
        observer.handle(outside(), QPointF(610, 10), closeSearchWindow());
        observer.handle(onStatusItem(), c.statusClick, closeSearchWindow());
        EXPECT_EQ(observer.hasPendingOutsideClick(), c.expectedCloses == 1) << c.name;
        waitPastTheInterval();
        EXPECT_EQ(closes, c.expectedCloses) << c.name;
    }
}

TEST_F(ClickOutsideAppEventObserverTest, ClicksIntoTheApplicationNeverCloseNorCancel)
{
    ClickOutsideAppEventObserver observer;
    observer.handle(inSearchWindow(), QPointF(150, 150), closeSearchWindow());
    observer.handle(onStatusItem(), QPointF(610, 10), closeSearchWindow());
    EXPECT_FALSE(observer.hasPendingOutsideClick());
    waitPastTheInterval();
    EXPECT_EQ(closes, 0);

    observer.handle(outside(), QPointF(150, 150), closeSearchWindow());
    observer.handle(inSearchWindow(), QPointF(150, 150), closeSearchWindow());
    EXPECT_TRUE(observer.hasPendingOutsideClick()) << "only the status item drops a pending click";
    waitPastTheInterval();
    EXPECT_EQ(closes, 1);
}

TEST_F(ClickOutsideAppEventObserverTest, AStatusItemWithoutAWindowReportsItsClicks)
{
    ClickOutsideAppEventObserver observer;
    observer.handleStatusItemClick(QPointF(610, 10));
    EXPECT_FALSE(observer.hasPendingOutsideClick());
    observer.handle(outside(), QPointF(610, 10), closeSearchWindow());
    observer.handleStatusItemClick(QPointF(611, 11));
    EXPECT_FALSE(observer.hasPendingOutsideClick());
    waitPastTheInterval();
    EXPECT_EQ(closes, 0);
}

TEST_F(ClickOutsideAppEventObserverTest, APendingClickDiesWithTheObserver)
{
    auto observer = std::make_unique<ClickOutsideAppEventObserver>();
    observer->handle(outside(), QPointF(800, 500), closeSearchWindow());
    observer.reset();
    waitPastTheInterval();
    EXPECT_EQ(closes, 0);

    ClickOutsideAppEventObserver cancelled;
    cancelled.handle(outside(), QPointF(800, 500), closeSearchWindow());
    cancelled.cancelPendingOutsideClick();
    waitPastTheInterval();
    EXPECT_EQ(closes, 0);
}

TEST_F(ClickOutsideAppEventObserverTest, StatusBarWindowsAreMarkedOnesAndTheTrayIconsOwn)
{
    EXPECT_TRUE(ClickOutsideAppEventObserver::isStatusBarWindow(statusItem.windowHandle()));
    EXPECT_FALSE(ClickOutsideAppEventObserver::isStatusBarWindow(searchWindow.windowHandle()));
    EXPECT_FALSE(ClickOutsideAppEventObserver::isStatusBarWindow(nullptr));

    QWindow marked;
    marked.setProperty(ClickOutsideAppEventObserver::statusBarWindowProperty, true);
    EXPECT_TRUE(ClickOutsideAppEventObserver::isStatusBarWindow(&marked));
}

TEST_F(ClickOutsideAppEventObserverTest, StartedItHearsTheClicksOfTheApplicationsWindows)
{
    ClickOutsideAppEventObserver observer;
    observer.start(closeSearchWindow());
    EXPECT_TRUE(observer.eventObserver().hasLocalMonitor());
    EXPECT_TRUE(observer.eventObserver().hasGlobalMonitor()) << "clicks elsewhere come as a loss of activation";

    // An outside click at the pointer, then a real click on the status item's window there.
    QCursor::setPos(statusItem.geometry().center());
    ASSERT_TRUE(testing_support::waitUntil([&] { return QCursor::pos() == statusItem.geometry().center(); }));
    observer.handle(outside(), QPointF(QCursor::pos()), closeSearchWindow());
    QTest::mouseClick(statusItem.windowHandle(), Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_FALSE(observer.hasPendingOutsideClick());

    // Clicks into the search window leave a pending click alone.
    observer.handle(outside(), QPointF(QCursor::pos()), closeSearchWindow());
    QTest::mouseClick(searchWindow.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(observer.hasPendingOutsideClick());
    ASSERT_TRUE(testing_support::waitUntil([&] { return closes == 1; }));

    observer.stop();
    EXPECT_FALSE(observer.eventObserver().hasLocalMonitor());
}
