/*
 * Checks how WindowEdgeController decides that a window is near a screen edge and where it puts
 * the window when it snaps. Two tables of cases feed the static functions isNear and snapped with
 * made-up screens, which tests the arithmetic without a window. The fixture at the end then drives
 * a controller on a real QWindow and compares frame positions relative to the available screen
 * area. ScreenFrames takes the full rectangle first and the usable one second, and which of them
 * counts depends on the edge and on the operation.
 */
#include "framework/foundation/WindowEdgeController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Edge = WindowEdgeController::Edge;

// A 1000 x 800 screen whose usable area leaves out a 25-pixel panel along the top and a
// 60-pixel dock on the right.
const WindowEdgeController::ScreenFrames panelled {QRectF(0, 0, 1000, 800), QRectF(0, 25, 940, 775)};
// A second screen to the right of the first, without panels.
const WindowEdgeController::ScreenFrames plain {QRectF(1000, 0, 1280, 1024), QRectF(1000, 0, 1280, 1024)};

struct NearCase
{
    // Becomes part of the generated test's name, so it must be unique within the table and hold
    // just letters, digits or underscores.
    const char *name;
    WindowEdgeController::ScreenFrames screen;
    QRectF frame;
    Edge edge;
    qreal tolerance;
    bool near;
};

class NearEdge : public testing::TestWithParam<NearCase>
{ };

TEST_P(NearEdge, MeasuresTheEdge)
{
    const NearCase &c = GetParam();
    EXPECT_EQ(WindowEdgeController::isNear(c.frame, c.screen, c.edge, c.tolerance), c.near);
}

// Distance counts in both directions. A top at 26.5 is 1.5 below the usable top of 25, within 1 +
// 1, and a top at -3 is 3 above 0, within 2 + 1. A bottom at 595 + 200 = 795 is 5 away from 800
// and passes with tolerance 5, while 794 is 6 away and fails. A right edge at 1983 + 300 = 2283 is
// 3 past 2280 and still passes with tolerance 3.
INSTANTIATE_TEST_SUITE_P(WindowEdgeController, NearEdge,
    testing::Values(
        // The top allows one pixel more than the tolerance, the other edges do not.
        NearCase {"TopOneAndAHalfBelowWithToleranceOne", panelled, QRectF(100, 26.5, 300, 200), Edge::top, 1, true},
        NearCase {"LeftOneAndAHalfInsideWithToleranceOne", plain, QRectF(1001.5, 100, 300, 200), Edge::left, 1, false},
        NearCase {"TopOneAwayIsOnIt", panelled, QRectF(100, 26, 300, 200), Edge::top, 0, true},
        NearCase {"TopTwoAwayIsNotOnIt", panelled, QRectF(100, 27, 300, 200), Edge::top, 0, false},
        NearCase {"TopMeasuredBelowThePanel", panelled, QRectF(100, 0, 300, 200), Edge::top, 10, false},
        NearCase {"TopAboveByTheTolerance", plain, QRectF(1100, -3, 300, 200), Edge::top, 2, true},
        NearCase {"BottomFlushWithTheUsableArea", panelled, QRectF(100, 600, 300, 200), Edge::bottom, 0, true},
        NearCase {"BottomWithinTheTolerance", panelled, QRectF(100, 595, 300, 200), Edge::bottom, 5, true},
        NearCase {"BottomPastTheTolerance", panelled, QRectF(100, 594, 300, 200), Edge::bottom, 5, false},
        NearCase {"LeftOnTheSecondScreen", plain, QRectF(1000, 10, 300, 200), Edge::left, 0, true},
        NearCase {"LeftOfTheFirstScreenFromTheSecond", plain, QRectF(0, 10, 300, 200), Edge::left, 50, false},
        // The right edge is measured against the whole screen: flush with the usable area
        // beside the dock is 60 pixels away.
        NearCase {"RightFlushWithTheDockIsNotNear", panelled, QRectF(640, 100, 300, 200), Edge::right, 10, false},
        NearCase {"RightFlushWithTheDockWhenTheToleranceCoversIt", panelled, QRectF(640, 100, 300, 200), Edge::right, 60, true},
        NearCase {"RightAtTheScreensEdge", panelled, QRectF(700, 100, 300, 200), Edge::right, 0, true},
        NearCase {"RightPastTheScreensEdge", plain, QRectF(1983, 100, 300, 200), Edge::right, 3, true}),
    [](const testing::TestParamInfo<NearCase> &caseInfo) { return std::string(caseInfo.param.name); });

struct SnapCase
{
    const char *name;
    WindowEdgeController::ScreenFrames screen;
    QList<Edge> edges;
    qreal margin;
    QPointF topLeft;
};

class SnapEdges : public testing::TestWithParam<SnapCase>
{ };

TEST_P(SnapEdges, MovesTheFrameAndKeepsItsSize)
{
    const SnapCase &c = GetParam();
    // A margin pulls the frame inwards from the edge. With right and margin 10 the left side lands
    // at 940 - 10 - 200 = 730. In the corner case x is 2280 - 4 - 200 = 2076 and y is 1024 - 4 -
    // 100 = 920. An edge that is not listed leaves its axis at 300.
    const QRectF frame(300, 300, 200, 100);
    const QRectF result = WindowEdgeController::snapped(frame, c.screen, c.edges, c.margin);
    EXPECT_EQ(result.topLeft(), c.topLeft);
    EXPECT_EQ(result.size(), frame.size());
}

INSTANTIATE_TEST_SUITE_P(WindowEdgeController, SnapEdges,
    testing::Values(SnapCase {"NoEdgeKeepsTheFrame", panelled, {}, 10, QPointF(300, 300)},
        SnapCase {"TopBelowThePanel", panelled, {Edge::top}, 0, QPointF(300, 25)},
        SnapCase {"TopWithMargin", panelled, {Edge::top}, 10, QPointF(300, 35)},
        // Snapping to the right uses the usable area, beside the dock.
        SnapCase {"RightBesideTheDock", panelled, {Edge::right}, 0, QPointF(740, 300)},
        SnapCase {"RightWithMargin", panelled, {Edge::right}, 10, QPointF(730, 300)},
        SnapCase {"BottomWithMargin", panelled, {Edge::bottom}, 10, QPointF(300, 690)},
        SnapCase {"LeftWithMargin", panelled, {Edge::left}, 10, QPointF(10, 300)},
        SnapCase {"LeftOnTheSecondScreen", plain, {Edge::left}, 0, QPointF(1000, 300)},
        SnapCase {"CornerOnTheSecondScreen", plain, {Edge::bottom, Edge::right}, 4, QPointF(2076, 920)},
        SnapCase {"BottomWinsOverTop", panelled, {Edge::bottom, Edge::top}, 0, QPointF(300, 700)},
        SnapCase {"LeftWinsOverRight", panelled, {Edge::left, Edge::right}, 0, QPointF(0, 300)}),
    [](const testing::TestParamInfo<SnapCase> &caseInfo) { return std::string(caseInfo.param.name); });

// A real window on the (offscreen) screen: the controller reads the window's frame and its
// screen, and moves it.
class WindowEdgeControllerWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<QWindow>();
        screen = window->screen()->availableGeometry();
        window->resize(200, 100);
        // Creates the platform window without showing it. The frame margins come from the platform
        // window, so this has to precede the frame calls below.
        window->create();
        // The frame (with what the platform draws around the window) is what is measured.
        window->setFramePosition(screen.topLeft() + QPoint(40, 50));
        frameSize = window->frameGeometry().size();
    }

    // Owned by the fixture while the controller gets a plain pointer, so a test can destroy the
    // window while its controller lives on.
    std::unique_ptr<QWindow> window;
    QRect screen;
    QSize frameSize;
};

TEST_F(WindowEdgeControllerWindow, SnapsToTheEdgesItIsNear)
{
    WindowEdgeController controller(window.get());
    // The frame starts 40 from the left and 50 from the top, so 30 reaches neither edge while 40
    // reaches the left one.
    EXPECT_FALSE(controller.canSnapWindowToScreenEdges(30));
    EXPECT_TRUE(controller.canSnapWindowToScreenEdges(40));
    EXPECT_TRUE(controller.isWindowNearEdge(Edge::left, 40));
    EXPECT_FALSE(controller.isWindowNearEdge(Edge::top, 40)); // 50 away, allowed 41

    // Just the near edge takes part: x becomes the left edge plus the margin of 8, and y keeps its
    // 50. At 8 away the window no longer counts as on the edge.
    controller.snapWindowToScreenEdges(40, 8);
    EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(screen.left() + 8, screen.top() + 50));
    EXPECT_EQ(window->frameGeometry().size(), frameSize);
    EXPECT_FALSE(controller.isWindowOnEdge(Edge::left));

    // This overload takes the edges from the caller and moves the window however far away it is;
    // the top is still 50 off here.
    controller.snapWindowToScreenEdges({Edge::top, Edge::left}, 0);
    EXPECT_EQ(window->frameGeometry().topLeft(), screen.topLeft());
    EXPECT_TRUE(controller.isWindowOnEdge(Edge::top));
    EXPECT_TRUE(controller.isWindowOnEdge(Edge::left));
}

TEST_F(WindowEdgeControllerWindow, AnswersNothingOnceTheWindowIsGone)
{
    WindowEdgeController controller(window.get());
    controller.snapWindowToScreenEdges({Edge::left}, 0);
    ASSERT_TRUE(controller.isWindowOnEdge(Edge::left));
    window.reset();
    for (const Edge edge : WindowEdgeController::allEdges) {
        // A tolerance this large would accept an ordinary window at whichever edge is asked for,
        // so false must come from the missing window and not from the distance.
        EXPECT_FALSE(controller.isWindowNearEdge(edge, 100000));
        EXPECT_FALSE(controller.isWindowOnEdge(edge));
    }
    EXPECT_FALSE(controller.canSnapWindowToScreenEdges(100000));
    controller.snapWindowToScreenEdges({Edge::top}, 0); // nothing to move, nothing to crash
    controller.snapWindowToScreenEdges(100000, 0);
    EXPECT_EQ(controller.window(), nullptr);
}

} // namespace
