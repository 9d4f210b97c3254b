/*
 * Checks the geometry helpers, first on plain rectangles and points and then against a shown
 * window and the actual pointer. The screen and frame lists are passed in as arguments, so corners
 * and shared edges can be tried whatever monitors are attached. The window and pointer tests
 * depend on the platform and wait for it before they assert.
 */
#include "framework/foundation/PointExtensions.h"

#include "framework/foundation/ScreenWithMouse.h"
#include "framework/foundation/SizeRatio.h"
#include "tests/support/TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(PointExtensions, CornersAreFiftyPointsWideInBothDirections)
{
    const QList<QRectF> screens {QRectF(0, 0, 1280, 1024), QRectF(1280, 0, 800, 600)};
    struct Case
    {
        QPointF point;
        bool inCorner;
    };
    // (1230, 974) is exactly 50 short of the first screen's far corner on both axes, and (1300,
    // 580) is 20 away from the second's lower left corner (1280, 600). 2080 is the right edge,
    // 1280 + 800, so (2130, -50) counts although it lies outside both screens.
    const std::vector<Case> cases {
        {QPointF(50, 50), true},
        {QPointF(50.5, 50), false},
        {QPointF(50, 50.5), false},
        {QPointF(1230, 974), true},
        {QPointF(1280, 1024), true},
        {QPointF(1300, 580), true},
        {QPointF(640, 0), false},
        {QPointF(2080 + 50, -50), true},
        {QPointF(2080 + 50.5, 0), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isInAnyCorner(c.point, screens), c.inCorner) << c.point.x() << ", " << c.point.y();
    EXPECT_FALSE(isInAnyCorner(QPointF(0, 0), {}));
}

TEST(PointExtensions, ClosenessIsInclusiveOnBothAxes)
{
    // Each axis is compared by itself: both differences equal the limit of 5, although the
    // straight distance is about 7.07.
    EXPECT_TRUE(isCloseTo(QPointF(10, 10), QPointF(15, 5), 5));
    EXPECT_FALSE(isCloseTo(QPointF(10, 10), QPointF(15.1, 10), 5));
    EXPECT_FALSE(isCloseTo(QPointF(10, 10), QPointF(10, 4), 5));
}

TEST(PointExtensions, FramesAreHalfOpenAndAppWindowsGrowByOne)
{
    const QRectF frame(100, 100, 300, 200);
    EXPECT_TRUE(rectContainsPoint(frame, QPointF(100, 100)));
    EXPECT_FALSE(rectContainsPoint(frame, QPointF(400, 150)));
    EXPECT_FALSE(rectContainsPoint(frame, QPointF(150, 300)));
    // Grown by one on each side, the frame spans 99 to 401 across and 99 to 301 down, and 401
    // itself is still outside.
    EXPECT_TRUE(isInAnyFrame(QPointF(99, 99), {frame}));
    EXPECT_TRUE(isInAnyFrame(QPointF(400.5, 300.5), {frame}));
    EXPECT_FALSE(isInAnyFrame(QPointF(401, 150), {frame}));
}

TEST(PointExtensions, WindowTestsLookAtVisibleWindowsOnly)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    const QPointF inside = QRectF(window.geometry()).center();
    // A widget that was never shown has no native window yet, so the handle is null here.
    EXPECT_FALSE(isIn(inside, window.windowHandle()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRectF frame(window.frameGeometry());
    EXPECT_TRUE(isIn(frame.center(), window.windowHandle()));
    EXPECT_TRUE(isInAnyAppWindow(frame.center()));
    EXPECT_TRUE(isInAnyAppWindow(frame.topLeft() - QPointF(1, 1)));
    EXPECT_FALSE(isInAnyAppWindow(frame.bottomRight() + QPointF(5, 5)));
    window.hide();
    // The handle outlives hide(), so this result comes from the visibility and not from a null
    // window.
    EXPECT_FALSE(isIn(frame.center(), window.windowHandle()));
    EXPECT_FALSE(isInAnyAppWindow(frame.center()));
    EXPECT_FALSE(isIn(frame.center(), nullptr));
}

TEST(ScreenWithMouse, TheFirstScreenWhoseClosedFrameHoldsThePoint)
{
    const QList<QRectF> sideBySide {QRectF(0, 0, 1280, 1024), QRectF(1280, 0, 1920, 1080)};
    struct Case
    {
        const char *name;
        QPointF point;
        std::optional<qsizetype> screen;
    };
    // Unlike in rectContainsPoint, the far edges belong to the screen. x = 1280 is thus in both
    // frames and the earlier one wins; 3200 is 1280 + 1920.
    const std::vector<Case> cases {
        {"inside the first", QPointF(10, 10), 0},
        {"inside the second", QPointF(2000, 1000), 1},
        {"on the first's far edges", QPointF(1000, 1024), 0},
        {"on the shared edge", QPointF(1280, 500), 0},
        {"on the second's right edge", QPointF(3200, 1080), 1},
        {"below the first", QPointF(10, 1024.5), std::nullopt},
        {"outside both", QPointF(-1, 10), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(screenIndexContaining(sideBySide, c.point), c.screen) << c.name;
    EXPECT_EQ(screenIndexContaining({}, QPointF(0, 0)), std::nullopt);
    EXPECT_EQ(screenIndexContaining({QRectF(1280, 0, 1920, 1080), QRectF(0, 0, 1280, 1024)}, QPointF(1280, 500)), 0)
        << "the system's order decides";
}

TEST(ScreenWithMouse, FindsTheScreenUnderThePointer)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    QCursor::setPos(primary->geometry().center());
    ASSERT_TRUE(testing_support::waitUntil([&] { return QCursor::pos() == primary->geometry().center(); }));
    EXPECT_EQ(screenWithMouse(), primary);
}

TEST(SizeRatio, SidesFollowTheRatio)
{
    // 233:144 has to be the ratio itself: 1.618034 would give about 144.002 and fail.
    EXPECT_DOUBLE_EQ(SizeRatio::golden.heightForWidth(233), 144);
    EXPECT_DOUBLE_EQ(SizeRatio::panoramic.widthForHeight(90), 160);
    EXPECT_DOUBLE_EQ(SizeRatio::square.heightForWidth(7), 7);
    EXPECT_EQ(sizeWithWidth(320, SizeRatio::panoramic), QSizeF(320, 180));
    EXPECT_EQ(sizeWithHeight(144, SizeRatio::golden), QSizeF(233, 144));
}
