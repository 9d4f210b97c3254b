/*
 * Drives toolbar-style buttons and press-and-hold menu buttons with synthetic events in real
 * windows, then checks their layer colour, click count and menu visibility. `Shown` holds one
 * button with the colour animation switched off, so a colour can be read straight after an event.
 * `DelayedMenuTest` does the like for the kinds from `delayedKinds()`, with a short hold interval.
 * Both settings are static, so helper and fixture put them back at their end, or they would leak
 * into later tests of the process. Events are delivered at once, but a hold needs a running event
 * loop, which `waitUntil` and `spinEventLoop` give it.
 */
#include "framework/controls/ToolbarLikeButton.h"

#include "framework/controls/ColoredDelayedMenuButton.h"
#include "framework/controls/DelayedMenuButton.h"
#include "framework/controls/DelayedMenuPress.h"
#include "framework/controls/DelayedToolbarLikeButton.h"
#include "framework/controls/RoundedDelayedMenuButton.h"
#include "tests/support/TestSupport.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using testing_support::waitUntil;

namespace {

const QColor rest(200, 200, 200);
const QColor hover(0, 160, 0);
const QColor pressed(0, 0, 200);

// Hover the way the pointer does: the window system's enter and leave.
void enter(QWidget *widget)
{
    // The same point is given in widget, window and screen coordinates, as a real enter event
    // carries it. Sending it directly makes the outcome independent of where the real pointer
    // stands.
    QEnterEvent event(QPointF(5, 5), widget->mapTo(widget->window(), QPointF(5, 5)), widget->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// Keeps a window with one button on screen for as long as the object lives. The button is reached
// through a plain pointer and dies with the window, so no reference to it may outlive this object.
template<typename Button>
struct Shown
{
    Shown()
    {
        // Zero makes a colour change complete at once; with a running animation the checks that
        // follow an event directly would see a colour in between.
        ToolbarLikeButton::setColorAnimationDuration(0);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(40, 40, 40, 40);
        // The layout already sits on the window, so adding the button makes it the window's child,
        // and the window deletes it.
        layout->addWidget(button = new Button);
        button->setFixedSize(60, 30);
        window.move(100, 100);
        window.show();
    }
    // Sets 0.1 whatever the duration is by then, so a test may change it midway without resetting
    // it.
    ~Shown() { ToolbarLikeButton::setColorAnimationDuration(0.1); }

    QWidget window;
    Button *button = nullptr;
};

} // namespace

// One button goes through rest, hover, press and release, then through hiding and disabling. The
// order matters: the click count of 1 from the first part is what the disabled part must leave
// unchanged.
TEST(ToolbarLikeButton, RestHoverAndPressColours)
{
    Shown<ToolbarLikeButton> shown;
    ToolbarLikeButton &button = *shown.button;
    button.setBackgroundColor(rest);
    button.setHighlightedBackgroundColor(hover);
    button.setPressedBackgroundColor(pressed);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);

    EXPECT_EQ(button.layerBackgroundColor(), rest);
    enter(&button);
    EXPECT_EQ(button.layerBackgroundColor(), hover);
    // The point is the middle of the 60 by 30 button, so the release below lands inside it and
    // counts as a click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(button.layerBackgroundColor(), pressed);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(button.layerBackgroundColor(), hover) << "released over the button: the hover colour again";
    EXPECT_EQ(clicked.count(), 1);
    leave(&button);
    EXPECT_EQ(button.layerBackgroundColor(), rest);

    enter(&button);
    button.hide();
    EXPECT_FALSE(button.isHovered()) << "hiding clears the hover";
    EXPECT_EQ(button.layerBackgroundColor(), rest);
    button.show();

    button.setEnabled(false);
    enter(&button);
    EXPECT_EQ(button.layerBackgroundColor(), rest) << "disabled, hovered";
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(button.layerBackgroundColor(), rest) << "disabled, clicked";
    EXPECT_EQ(clicked.count(), 1);
}

// Sets no colours of its own, so what is read here is the button's default, derived from the
// palette's `WindowText`.
TEST(ToolbarLikeButton, TheFrameworkColoursFollowThePalette)
{
    Shown<ToolbarLikeButton> shown;
    ToolbarLikeButton &button = *shown.button;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    EXPECT_EQ(button.layerBackgroundColor().alpha(), 0) << "clear at rest";
    // Starts from the button's own palette and replaces one role, so a changed hover colour can
    // come from `WindowText` alone.
    QPalette dark = button.palette();
    dark.setColor(QPalette::WindowText, Qt::white);
    button.setPalette(dark);
    enter(&button);
    // `rgb()` leaves the alpha out, so a half-clear white still equals white; the alpha is checked
    // separately on the next line.
    EXPECT_EQ(button.layerBackgroundColor().rgb(), QColor(Qt::white).rgb());
    EXPECT_GT(button.layerBackgroundColor().alpha(), 0);
    const int hoverAlpha = button.layerBackgroundColor().alpha();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_GT(button.layerBackgroundColor().alpha(), hoverAlpha) << "pressed is stronger than hovered";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 15));
}

TEST(ToolbarLikeButton, AColourChangeIsAnimatedToItsEnd)
{
    Shown<ToolbarLikeButton> shown;
    ToolbarLikeButton &button = *shown.button;
    button.setBackgroundColor(rest);
    button.setHighlightedBackgroundColor(hover);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    // Replaces the zero set by `Shown` just before the hover, so this one change is animated.
    ToolbarLikeButton::setColorAnimationDuration(0.05);
    enter(&button);
    // No event loop runs between the enter and this check, so the animation has had no chance to
    // reach its end.
    EXPECT_NE(button.layerBackgroundColor(), hover) << "not there at once";
    EXPECT_TRUE(waitUntil([&] { return button.layerBackgroundColor() == hover; }));
}

TEST(DelayedToolbarLikeButton, ShowsItsArrowOnHoverAndEndsEveryPressAtRest)
{
    Shown<DelayedToolbarLikeButton> shown;
    DelayedToolbarLikeButton &button = *shown.button;
    button.setAttribute(Qt::WA_TranslucentBackground);
    button.setBackgroundColor(rest);
    button.setHighlightedBackgroundColor(hover);
    button.setPressedBackgroundColor(pressed);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    // For the rectangle checked below, the centre is (52, 20), a pixel inside the arrow. Comparing
    // that one pixel with the text colour tells whether the arrow is painted.
    const QPoint arrow = button.arrowRect().center();
    // In the 60 by 30 button this leaves 4 pixels to the right of the arrow (49 + 7 = 56) and 6
    // below it (17 + 7 = 24).
    EXPECT_EQ(button.arrowRect(), QRect(49, 17, 7, 7));
    const QColor text = button.palette().color(QPalette::WindowText);
    EXPECT_NE(button.grab().toImage().pixelColor(arrow), text) << "no arrow at rest";
    enter(&button);
    EXPECT_EQ(button.grab().toImage().pixelColor(arrow).rgb(), text.rgb()) << "the arrow on hover";
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(button.layerBackgroundColor(), pressed);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(30, 15));
    // Unlike `ToolbarLikeButton`, which returns to the hover colour after a release over it,
    // although no leave event was sent here either.
    EXPECT_EQ(button.layerBackgroundColor(), rest) << "the press clears the hover";
}

namespace {

// Every button with a menu for press and hold, behind one face.
struct DelayedKind {
    // Added to the failure messages, since one test loops over several kinds.
    const char *name;
    // Returns a new button without a parent; the caller must give it one. The menu stays the
    // caller's.
    std::function<QAbstractButton *(QMenu *)> make;
};

// Built once, on the first call. The order counts: `TheMenuOpensBelowTheButtonOrAtThePointer`
// takes the first entry as a menu below the button and the entry at index 2 as one at the pointer.
const std::vector<DelayedKind> &delayedKinds()
{
    static const std::vector<DelayedKind> kinds {
        {"DelayedMenuButton", [](QMenu *menu) {
             auto *button = new DelayedMenuButton;
             button->setDelayedMenu(menu);
             return static_cast<QAbstractButton *>(button);
         }},
        {"RoundedDelayedMenuButton", [](QMenu *menu) {
             auto *button = new RoundedDelayedMenuButton;
             button->setDelayedMenu(menu);
             return static_cast<QAbstractButton *>(button);
         }},
        {"DelayedToolbarLikeButton with a context menu", [](QMenu *menu) {
             auto *button = new DelayedToolbarLikeButton;
             button->setContextMenu(menu);
             return static_cast<QAbstractButton *>(button);
         }},
        {"DelayedToolbarLikeButton with a delayed menu", [](QMenu *menu) {
             auto *button = new DelayedToolbarLikeButton;
             button->setDelayedMenu(menu);
             return static_cast<QAbstractButton *>(button);
         }},
        {"ColoredDelayedMenuButton", [](QMenu *menu) {
             auto *button = new ColoredDelayedMenuButton;
             button->setContextMenu(menu);
             return static_cast<QAbstractButton *>(button);
         }},
    };
    return kinds;
}

// Runs its tests with a hold of 30 milliseconds, long enough for a synthetic quick click and short
// enough to wait for. `show` may be called repeatedly, once for each kind.
struct DelayedMenuTest : ::testing::Test
{
    void SetUp() override { DelayedMenuPress::setHoldInterval(30); }
    // A negative interval removes the override, so `holdInterval()` gives the desktop's value
    // again.
    void TearDown() override { DelayedMenuPress::setHoldInterval(-1); }

    // A window holding the kind's button, with a menu of one item.
    void show(const DelayedKind &kind)
    {
        // On a repeated call this deletes the previous window and its button while their menu
        // still exists; the old menu goes on the next line.
        window = std::make_unique<QWidget>();
        menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Other"));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(40, 40, 40, 40);
        layout->addWidget(button = kind.make(menu.get()));
        button->setFixedSize(60, 30);
        window->move(100, 100);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<QMenu> menu;
    // Owned by `window` through its layout, so it is valid until the next `show`.
    QAbstractButton *button = nullptr;
};

} // namespace

// Covers both orders of ending a hold, release first and menu first, then a plain click to prove
// that the swallowed press leaves nothing behind that would swallow the next one.
TEST_F(DelayedMenuTest, AHeldPressOpensTheMenuAndSendsNoClick)
{
    for (const DelayedKind &kind : delayedKinds()) {
        show(kind);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
        // Waiting runs the event loop, without which the hold timer could not fire.
        EXPECT_TRUE(waitUntil([&] { return menu->isVisible(); })) << kind.name;
        EXPECT_FALSE(button->isDown()) << kind.name << ": the menu took the press";
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
        menu->close();
        EXPECT_EQ(clicked.count(), 0) << kind.name;

        // The menu closed before the release: the release reaches the button, and still no click.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_TRUE(waitUntil([&] { return menu->isVisible(); })) << kind.name;
        menu->close();
        QTest::mouseMove(button, QPoint(32, 15));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(clicked.count(), 0) << kind.name << ": menu closed first";

        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(clicked.count(), 1) << kind.name << ": the next quick click clicks again";
    }
}

TEST_F(DelayedMenuTest, AQuickClickClicksAndNeverOpensTheMenu)
{
    for (const DelayedKind &kind : delayedKinds()) {
        show(kind);
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // Raised from 30 so that a slow machine cannot turn the quick click into a hold. The wait
        // of 300 below outlasts it by 100.
        DelayedMenuPress::setHoldInterval(200);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(clicked.count(), 1) << kind.name;
        // Longer than the hold: a timer left running would have opened the menu by now.
        testing_support::spinEventLoop(std::chrono::milliseconds(300));
        EXPECT_FALSE(menu->isVisible()) << kind.name;
        DelayedMenuPress::setHoldInterval(30);
    }
}

TEST_F(DelayedMenuTest, AnEmptyMenuIsNeverShownAndTheHeldPressStillClicks)
{
    for (const DelayedKind &kind : delayedKinds()) {
        show(kind);
        // Emptied after the button received it, so the button has to look at the menu's content
        // when the hold ends, not when the menu is set.
        menu->clear();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
        // Four times the hold of 30, so the timer has had its chance to open the menu.
        testing_support::spinEventLoop(std::chrono::milliseconds(120));
        EXPECT_FALSE(menu->isVisible()) << kind.name;
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
        EXPECT_EQ(clicked.count(), 1) << kind.name;
    }
}

TEST_F(DelayedMenuTest, ADisabledButtonNeverOpensTheMenu)
{
    for (const DelayedKind &kind : delayedKinds()) {
        show(kind);
        button->setEnabled(false);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
        testing_support::spinEventLoop(std::chrono::milliseconds(120));
        EXPECT_FALSE(menu->isVisible()) << kind.name;
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
    }
}

TEST_F(DelayedMenuTest, TheMenuOpensBelowTheButtonOrAtThePointer)
{
    show(delayedKinds().front());
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    // The button is 30 high, so y = 32 is 2 pixels under its lower edge, and x = -4 is 4 pixels
    // left of its left edge.
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(-4, 32))) << "below the button, a little to the left";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
    menu->close();

    show(delayedKinds().at(2));
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(30, 15));
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(30, 15))) << "at the pointer, as a context menu";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(30, 15));
    menu->close();
}

// Uses plain `TEST`, because the fixture would already have set an interval and the first check
// needs none to be set.
TEST(DelayedMenuPress, TheHoldIsTheDesktopsDoubleClickIntervalUnlessSet)
{
    const int desktop = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    EXPECT_EQ(DelayedMenuPress::holdInterval(), desktop);
    DelayedMenuPress::setHoldInterval(5);
    EXPECT_EQ(DelayedMenuPress::holdInterval(), 5);
    DelayedMenuPress::setHoldInterval(-1);
    EXPECT_EQ(DelayedMenuPress::holdInterval(), desktop);
}

TEST_F(DelayedMenuTest, AHoldActionTakesTheHeldPressOrLetsItClick)
{
    // `takes` is what the action returns and `hold` says whether the button stays pressed until
    // the action has run; the last two are the expected counts.
    struct Case {
        const char *name;
        bool takes;
        bool hold;
        int actions;
        int clicks;
    };
    const std::vector<Case> cases {
        {"held, taken", true, true, 1, 0},
        {"held, declined: the press still clicks", false, true, 1, 1},
        {"quick click", true, false, 0, 1},
    };
    for (const Case &c : cases) {
        Shown<ToolbarLikeButton> shown;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
        int actions = 0;
        // The return value decides about the click: true takes the press, so the release sends
        // none; false leaves the press alone, and the release clicks as usual.
        new DelayedMenuPress(shown.button, [&] {
            ++actions;
            return c.takes;
        });
        QSignalSpy clicked(shown.button, &QAbstractButton::clicked);
        QTest::mousePress(shown.button, Qt::LeftButton, {}, QPoint(30, 15));
        if (c.hold) {
            EXPECT_TRUE(waitUntil([&] { return actions == 1; })) << c.name;
        }
        QTest::mouseRelease(shown.button, Qt::LeftButton, {}, QPoint(30, 15));
        // Twice the hold of 30, so a timer still running after a quick click, or a second call of
        // the action, would show in the counts.
        testing_support::spinEventLoop(std::chrono::milliseconds(60));
        EXPECT_EQ(actions, c.actions) << c.name;
        EXPECT_EQ(clicked.count(), c.clicks) << c.name;
    }
}
