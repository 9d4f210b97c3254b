/*
 * Checks a FlatButton's layout, colours, state and signals by pressing it with simulated input and
 * reading back its colours or the pixels it paints. The fixture gives the off and on looks a
 * different colour for each part, and expectLook() compares state and colours in one go. Animation
 * durations are zero there, so a look can be checked right after the event that causes it; a test
 * that wants the animation sets a duration and waits. Momentary and toggling buttons share these
 * helpers and differ in when they are on.
 */
#include "framework/controls/FlatButton.h"

#include "tests/support/TestSupport.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

const QColor offButton(240, 240, 240);
const QColor onButton(30, 120, 220);
const QColor offBorder(100, 100, 100);
const QColor onBorder(10, 60, 160);
const QColor offIcon(128, 128, 128);
const QColor onIcon(250, 200, 0);
const QColor offText(90, 90, 90);
const QColor onText(255, 255, 255);

// A 16 by 16 shape: a filled square, so any tint shows across it.
QImage squareImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

struct FlatButtonTest : ::testing::Test
{
    void SetUp() override
    {
        // Keeps the window background out of grab(), so the alpha of a grabbed pixel is that of
        // the button's own painting. The test of the disabled button depends on it.
        button.setAttribute(Qt::WA_TranslucentBackground);
        button.resize(120, 40);
        // With any length here the colours would still be on their way when expectLook() compares
        // them.
        button.setOnAnimationDuration(0);
        button.setOffAnimationDuration(0);
        button.setButtonColor(offButton);
        button.setActiveButtonColor(onButton);
        button.setBorderColor(offBorder);
        button.setActiveBorderColor(onBorder);
        button.setIconColor(offIcon);
        button.setActiveIconColor(onIcon);
        button.setTextColor(offText);
        button.setActiveTextColor(onText);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    }

    // Compares the state and the four colours with one of the two looks. The text in when is
    // printed on failure and tells which step of a longer test broke.
    void expectLook(bool on, const char *when)
    {
        EXPECT_EQ(button.isOn(), on) << when;
        EXPECT_EQ(button.layerBackgroundColor(), on ? onButton : offButton) << when;
        EXPECT_EQ(button.layerBorderColor(), on ? onBorder : offBorder) << when;
        EXPECT_EQ(button.shownIconColor(), on ? onIcon : offIcon) << when;
        EXPECT_EQ(button.shownTextColor(), on ? onText : offText) << when;
    }

    FlatButton button;
};

} // namespace

TEST(FlatButtonFrames, IconAndTitleSplitTheFreeSpaceInThirds)
{
    using P = FlatButton::ImagePosition;
    struct Case {
        const char *name;
        P position;
        QSize icon;
        QRect iconFrame;
        QRect titleFrame;
    };
    const QSize bounds(100, 30);
    const QSize title(40, 16);
    // The icon's place can be recomputed. Across, 100 - 16 - 40 leaves 44 free, a third is 14.67:
    // the icon starts at 15 on the left and at 100 - 16 - 14.67 = 69.33, so 69, on the right.
    // Down, 30 - 16 - 16 leaves -2, a third is -0.67: the icon starts at -1 above and at 14.67, so
    // 15, below. Bounds that are too small thus push the icon over the edge instead of being
    // clamped.
    const std::vector<Case> cases {
        {"image left", P::ImageLeft, {16, 16}, {15, 7, 16, 16}, {54, 7, 40, 16}},
        {"image above", P::ImageAbove, {16, 16}, {42, -1, 16, 16}, {30, 12, 40, 16}},
        {"image below", P::ImageBelow, {16, 16}, {42, 15, 16, 16}, {30, 2, 40, 16}},
        {"image right: the title ends 10 short of the icon", P::ImageRight, {16, 16}, {69, 7, 16, 16}, {2, 7, 57, 16}},
        {"image only: centred", P::ImageOnly, {16, 16}, {42, 7, 16, 16}, {30, 7, 40, 16}},
        {"no image: the title centred", P::ImageLeft, {}, {50, 15, 0, 0}, {30, 7, 40, 16}},
    };
    for (const Case &c : cases) {
        const FlatButton::Frames frames = FlatButton::framesFor(c.position, bounds, title, c.icon);
        EXPECT_EQ(frames.icon, c.iconFrame) << c.name;
        EXPECT_EQ(frames.title, c.titleFrame) << c.name;
    }
}

TEST(FlatButtonColours, ANewButtonShowsNoColourUntilOneIsSet)
{
    FlatButton button;
    button.setOffAnimationDuration(0);
    button.resize(60, 30);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_FALSE(button.layerBackgroundColor().isValid());
    EXPECT_FALSE(button.shownTextColor().isValid());
    // Setting one colour applies the whole off look, so the background and border also turn from
    // invalid to their defaults.
    button.setTextColor(Qt::red);
    EXPECT_EQ(button.layerBackgroundColor(), QColor(Qt::white)) << "the off look with its default colours";
    EXPECT_EQ(button.layerBorderColor(), QColor(Qt::darkGray));
    EXPECT_EQ(button.shownTextColor(), QColor(Qt::red));
}

TEST_F(FlatButtonTest, AMomentaryButtonIsOnWhilePressedAndClicksAtTheRelease)
{
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    expectLook(false, "at rest");
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    expectLook(true, "pressed");
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 20));
    expectLook(false, "released");
    ASSERT_EQ(clicked.count(), 1);
    // The signal's argument is the checked state, which stays false for a momentary button even
    // though it was on during the press.
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
}

TEST_F(FlatButtonTest, DraggingOutOfThePressRestoresTheLookAndCancelsTheClick)
{
    // Both kinds run through the same steps. The second pass relies on the first one leaving the
    // button off.
    for (const bool momentary : {true, false}) {
        button.setMomentary(momentary);
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
        EXPECT_TRUE(button.isOn()) << momentary;
        QTest::mouseMove(&button, QPoint(200, 20));
        expectLook(false, "dragged out");
        // A plain QAbstractButton goes down again when the pointer returns with the button held;
        // here leaving ends the press for good, so the release inside must not click either.
        QTest::mouseMove(&button, QPoint(60, 20));
        expectLook(false, "back in: the press is not resumed");
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 20));
        expectLook(false, "released");
        EXPECT_EQ(clicked.count(), 0) << momentary;
    }
}

TEST_F(FlatButtonTest, AToggleFlipsOnEachClickAndSendsEachTime)
{
    button.setMomentary(false);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
    expectLook(true, "first click");
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
    expectLook(false, "second click");
    ASSERT_EQ(clicked.count(), 2);
    // The argument carries the state after the flip: true for the first click, false for the
    // second.
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_FALSE(clicked.at(1).at(0).toBool());

    QTest::keyClick(&button, Qt::Key_Space);
    expectLook(true, "the space bar clicks too");
    EXPECT_EQ(clicked.count(), 3);
}

TEST_F(FlatButtonTest, SettingTheStateSendsNothing)
{
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.setOn(true);
    expectLook(true, "set on");
    button.setActiveButtonColor(Qt::green);
    EXPECT_EQ(button.layerBackgroundColor(), QColor(Qt::green)) << "a colour of the look shown applies at once";
    // Repeats the state the button already has. The spy covers both calls, the change to on and
    // the repeat.
    button.setOn(true);
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(FlatButtonTest, ADisabledButtonIsHalfTransparentAndDeaf)
{
    button.setImage(squareImage());
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // The point lies near the top edge, above the centred row of icon and title, so it samples the
    // plain button background. Opaque it reads 255; at half opacity 255 / 2 gives about 128, and
    // the tolerance of 2 allows for rounding.
    const int enabledAlpha = button.grab().toImage().pixelColor(60, 3).alpha();
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_FALSE(button.isOn());
    EXPECT_EQ(clicked.count(), 0);
    const int disabledAlpha = button.grab().toImage().pixelColor(60, 3).alpha();
    EXPECT_EQ(enabledAlpha, 255);
    EXPECT_NEAR(disabledAlpha, 128, 2);
    // Enabling must bring full opacity back, so the dimming may not be left behind as a lasting
    // change.
    button.setEnabled(true);
    EXPECT_EQ(button.grab().toImage().pixelColor(60, 3).alpha(), 255);
}

TEST_F(FlatButtonTest, TheIconIsTintedAndTheAlternateOneReplacesItWhenOn)
{
    button.setImage(squareImage());
    button.setImagePosition(FlatButton::ImagePosition::ImageOnly);
    const QPoint middle = button.frames().icon.center();
    EXPECT_EQ(button.grab().toImage().pixelColor(middle), offIcon) << "a black shape drawn in the icon colour";

    QImage alternate(16, 16, QImage::Format_ARGB32_Premultiplied);
    alternate.fill(Qt::transparent);
    // Fills the left half only, columns 0 to 7, and leaves 8 to 15 transparent. The painter is a
    // temporary that ends with this statement, so the image is no longer being painted on when it
    // is handed over.
    QPainter(&alternate).fillRect(QRect(0, 0, 8, 16), Qt::black);
    button.setAlternateImage(alternate);
    button.setOn(true);
    // With an alternate image the two icons trade places through their alpha: the main one fades
    // to 0 while the alternate takes the active colour, and back again when off.
    EXPECT_EQ(button.shownIconColor().alpha(), 0);
    EXPECT_EQ(button.shownAlternateIconColor(), onIcon);
    const QImage on = button.grab().toImage();
    const QRect icon = button.frames().icon;
    // Two columns in from the left lies in the filled half. right() is the last column, 15, so
    // right() - 2 is column 13 in the transparent half: the button colour must show there, where
    // the square main icon would otherwise be seen.
    EXPECT_EQ(on.pixelColor(icon.left() + 2, icon.center().y()), onIcon) << "the alternate shape";
    EXPECT_EQ(on.pixelColor(icon.right() - 2, icon.center().y()), onButton) << "no trace of the main icon";
    button.setOn(false);
    EXPECT_EQ(button.shownIconColor(), offIcon);
    EXPECT_EQ(button.shownAlternateIconColor().alpha(), 0);
}

TEST_F(FlatButtonTest, GlowsOnlyWithARadiusAndAnOpacity)
{
    struct Case {
        double radius;
        double opacity;
        bool glows;
    };
    // Leaves out the radius, then the opacity, then neither. Missing either one means no shadow
    // effect is installed and the glow colour stays invalid.
    for (const Case c : {Case {0, 0.8, false}, Case {6, 0, false}, Case {6, 0.8, true}}) {
        FlatButton glowing;
        glowing.setOnAnimationDuration(0);
        glowing.setOffAnimationDuration(0);
        glowing.setGlowRadius(c.radius);
        glowing.setGlowOpacity(c.opacity);
        glowing.setOn(true);
        // Compares two truths: the glow has the active icon colour exactly in the case that should
        // glow.
        EXPECT_EQ(glowing.glowColor() == glowing.activeIconColor(), c.glows) << c.radius << " " << c.opacity;
        EXPECT_EQ(qobject_cast<QGraphicsDropShadowEffect *>(glowing.graphicsEffect()) != nullptr, c.glows);
        glowing.setOn(false);
        if (c.glows) {
            EXPECT_EQ(glowing.glowColor().alpha(), 0) << "off: the glow goes";
        } else {
            EXPECT_FALSE(glowing.glowColor().isValid()) << "the glow colour never changes";
        }
    }
}

TEST_F(FlatButtonTest, TheColourAnimationEndsOnTheLookOfTheState)
{
    // Lengthens the way back to off alone; the way to on still takes no time. Once the background
    // has arrived, the border and icon are checked without another wait, so the colours have to
    // finish together.
    button.setOffAnimationDuration(0.05);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(waitUntil([&] { return button.layerBackgroundColor() == offButton; }));
    EXPECT_EQ(button.layerBorderColor(), offBorder);
    EXPECT_EQ(button.shownIconColor(), offIcon);
}

TEST_F(FlatButtonTest, AToggleIsCheckedWhileOnAndAClickFromCodeFlipsIt)
{
    EXPECT_FALSE(button.isCheckable()) << "momentary";
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_FALSE(button.isChecked()) << "a momentary press is not a checked state";
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 20));

    button.setMomentary(false);
    // Attached after the momentary press and the change of mode, so the single signal counted
    // comes from the click below.
    QSignalSpy toggled(&button, &QAbstractButton::toggled);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(60, 20));
    EXPECT_TRUE(button.isChecked());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());

    // click() takes the same path as the mouse and sends clicked; toggle() and setChecked()
    // further down change the checked state without a click, and isOn() must follow them too.
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.click();
    expectLook(false, "clicked from code");
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(clicked.count(), 1);

    // Checked from outside (assistive technology toggles without a click): the state follows.
    button.toggle();
    EXPECT_TRUE(button.isOn());
    expectLook(true, "toggled");
    button.setChecked(false);
    EXPECT_FALSE(button.isOn());
    expectLook(false, "unchecked");
}
