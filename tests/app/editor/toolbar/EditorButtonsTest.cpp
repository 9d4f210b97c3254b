/*
 * Drives the toolbar buttons with synthetic mouse and hover events, then reads back their state.
 * The DelayedActionButtonTest fixture installs two callbacks that raise the counters normal and
 * delayed, so a test sees which action a press ran. The time after which a press counts as held is
 * set statically through DelayedMenuPress, so the fixture shortens it before each of its tests and
 * resets it afterwards. The remaining tests build their own widget and share nothing with the
 * fixture.
 */
#include "app/editor/toolbar/ColorAccentClearButton.h"
#include "app/editor/toolbar/DelayedActionButton.h"
#include "app/editor/toolbar/PopupArrow.h"
#include "app/editor/toolbar/SettingsToolbarLikeButton.h"
#include "app/editor/toolbar/SmallToolbarItem.h"
#include "app/editor/toolbar/TrackingEventsButton.h"
#include "framework/controls/DelayedMenuPress.h"
#include "tests/support/TestSupport.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testing_support::waitUntil;

namespace {

// Events are sent straight to the button, so the result does not depend on where the real pointer
// is. sendEvent returns after delivery, so callers can check the button's state on the next line.
void hover(QWidget &button, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), button.mapToGlobal(QPointF(5, 5)));
        QCoreApplication::sendEvent(&button, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&button, &leave);
    }
}

class DelayedActionButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DelayedMenuPress::setHoldInterval(30);
        button.resize(40, 30);
        button.setNormalAction([this] { ++normal; });
        button.setDelayedAction([this] { ++delayed; });
        button.show();
    }
    // The interval is static and outlives the button. Without this call, later tests would inherit
    // the fixture's 30 or the far longer value that one test sets.
    void TearDown() override { DelayedMenuPress::setHoldInterval(-1); }

    DelayedActionButton button;
    int normal = 0;
    int delayed = 0;
};

TEST_F(DelayedActionButtonTest, AClickRunsTheNormalActionAndAHeldPressTheDelayedOneOnly)
{
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(delayed, 0);

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 15));
    // The release is sent only once the delayed action has run, so this proves that the hold
    // itself triggers it, not the release.
    ASSERT_TRUE(waitUntil([&] { return delayed == 1; })) << "while the button is still held";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(delayed, 1);
    EXPECT_EQ(normal, 1) << "the release after a hold runs nothing";

    // A short press released outside the button runs neither.
    DelayedMenuPress::setHoldInterval(60 * 60 * 1000);
    // The hold cannot pass between these two calls now, so only the release point decides. (200,
    // 150) lies outside the 40 by 30 button, and both counters keep the 1 they had.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 15));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(200, 150));
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(delayed, 1);
}

TEST_F(DelayedActionButtonTest, AHeldPressWithoutADelayedActionRunsNothing)
{
    button.setDelayedAction({});
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 15));
    // Without this check the wait below could succeed at once on a press that never began to hold,
    // and the test would prove nothing.
    ASSERT_TRUE(button.press().isHolding());
    ASSERT_TRUE(waitUntil([&] { return !button.press().isHolding(); })) << "the hold has passed";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(normal, 0);
}

// The pop-up arrow: only while hovered, enabled and with a delayed action.
TEST_F(DelayedActionButtonTest, TheArrowShowsOnlyForAnEnabledButtonWithADelayedAction)
{
    struct Case
    {
        const char *what;
        bool hasDelayedAction;
        bool enabled;
        bool hovered;
        bool arrow;
    };
    // The first row meets all three conditions, and each later row takes away exactly one of them.
    const std::vector<Case> cases {
        {"hovered", true, true, true, true},
        {"not hovered", true, true, false, false},
        {"without a delayed action", false, true, true, false},
        {"disabled", true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a button that is not hovered, so an arrow left over from the row
        // before cannot decide the result. The enter event comes last, when the other two
        // conditions are already set.
        hover(button, false);
        button.setEnabled(c.enabled);
        button.setDelayedAction(c.hasDelayedAction ? std::function<void()>([] { }) : std::function<void()>());
        hover(button, c.hovered);
        EXPECT_EQ(button.isArrowShown(), c.arrow);
    }
    button.setEnabled(true);
    button.setDelayedAction([] { });
    hover(button, true);
    ASSERT_TRUE(button.isArrowShown());
    // No leave event is sent here, so the arrow has to go because of the state change alone.
    button.setEnabled(false);
    EXPECT_FALSE(button.isArrowShown()) << "disabling hides it at once";
}

TEST(TrackingEventsButton, ReportsThePressAndShowsTheArrowWhileHovered)
{
    TrackingEventsButton button;
    button.resize(40, 30);
    button.show();
    // For a button 40 wide, x = 30 plus the arrow's width of 7 ends at 37, which leaves 3 pixels
    // on the right and 2 above.
    EXPECT_EQ(PopupArrow::rect(button.rect()), QRect(30, 2, 7, 7));
    hover(button, true);
    EXPECT_TRUE(button.isArrowShown());
    hover(button, false);
    EXPECT_FALSE(button.isArrowShown());
    button.setEnabled(false);
    hover(button, true);
    EXPECT_FALSE(button.isArrowShown());
    button.setEnabled(true);

    QSignalSpy started(&button, &TrackingEventsButton::trackingStarted);
    QSignalSpy ended(&button, &TrackingEventsButton::trackingEnded);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().first().toPoint(), button.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(ended.isEmpty());
    // The release point differs from the press point, so the check below fails if the signal
    // repeats where the press began. Both signals carry global coordinates.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 11));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().first().toPoint(), button.mapToGlobal(QPoint(12, 11)));
    QTest::mousePress(&button, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(started.size(), 1) << "only the left button tracks";
}

TEST(ColorAccentClearButton, TheTitleIsTheAccentOnAndItsShadeOff)
{
    QPalette palette;
    palette.setColor(QPalette::Highlight, QColor(0, 100, 200));
    ColorAccentClearButton button;
    button.setPalette(palette);
    EXPECT_EQ(button.activeTextColor(), QColor(0, 100, 200));
    EXPECT_EQ(button.activeBorderColor(), QColor(0, 100, 200));
    EXPECT_EQ(button.textColor(), ColorAccentClearButton::shadowed(QColor(0, 100, 200), 0.3));
    EXPECT_EQ(button.borderColor(), button.textColor());
    EXPECT_EQ(button.borderWidth(), 0);
    EXPECT_EQ(button.buttonColor().alpha(), 0);
    EXPECT_EQ(button.activeButtonColor().alpha(), 0);
    EXPECT_EQ(button.onAnimationDuration(), 0.2);
    EXPECT_EQ(button.offAnimationDuration(), 0.2);
    EXPECT_TRUE(button.font().bold());

    struct Case
    {
        QColor color;
        double level;
        QColor expected;
    };
    // The level is the share of darkness: 0.5 turns (200, 100, 50) into (100, 50, 25), 1.0 gives
    // black, and the alpha of 128 stays as it was.
    const std::vector<Case> cases {
        {QColor(200, 100, 50), 0.0, QColor(200, 100, 50)},
        {QColor(200, 100, 50), 1.0, QColor(0, 0, 0)},
        {QColor(200, 100, 50, 128), 0.5, QColor(100, 50, 25, 128)},
        {QColor(), 0.3, QColor()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ColorAccentClearButton::shadowed(c.color, c.level).rgba(), c.expected.rgba());
}

TEST(SmallToolbarItem, KeepsItsSizeInAToolbarOfLargeIcons)
{
    QToolBar toolbar;
    toolbar.setIconSize(QSize(32, 32));
    SmallToolbarItem item;
    // The toolbar does not take ownership of the action, so the item can live on the stack.
    // Declared after the toolbar, it is destroyed first and removes itself from it.
    toolbar.addAction(&item);
    toolbar.show();
    QWidget *widget = toolbar.widgetForAction(&item);
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->size(), QSize(14, 14));
    // Clamps the size hint between the minimum and maximum size, which is the size a layout would
    // aim for, so the item must stay at 14 by 14 beyond the present layout pass.
    EXPECT_EQ(toolbar.widgetForAction(&item)->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize()),
        QSize(14, 14));
}

TEST(SettingsToolbarLikeButton, IsAGearNamedSettings)
{
    SettingsToolbarLikeButton button;
    EXPECT_EQ(button.accessibleName(), u"Settings"_s);
    EXPECT_EQ(button.toolTip(), u"Settings"_s);
    EXPECT_FALSE(button.icon().isNull());
}

} // namespace
