/*
 * Drives a coloured button with simulated mouse presses and compares its reported colours and
 * grabbed pixels, then does the same for the swatch icon of a colour menu item. The highlight
 * duration is static and so shared by all buttons: the fixture sets it to zero before each test,
 * which lets colours be compared right after a press, and puts 0.1 back afterwards. Only the
 * fading test sets a real duration and therefore waits.
 */
#include "framework/controls/ColoredButton.h"

#include "framework/controls/ColorEffects.h"
#include "framework/controls/ColorMenuItem.h"
#include "tests/support/TestSupport.h"

#include <QIcon>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

struct ColoredButtonTest : ::testing::Test
{
    void SetUp() override { ColoredButton::setHighlightDuration(0); }
    void TearDown() override { ColoredButton::setHighlightDuration(0.1); }

    void show()
    {
        // Lets the area outside rounded corners stay transparent in a grab, which the corner test
        // reads as alpha 0.
        button.setAttribute(Qt::WA_TranslucentBackground);
        button.resize(80, 30);
        button.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    }

    ColoredButton button;
};

} // namespace

TEST_F(ColoredButtonTest, DefaultsToDarkGrayThatDarkensWhilePressed)
{
    show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    const QColor gray(Qt::darkGray);
    EXPECT_EQ(button.layerBackgroundColor(), gray);
    EXPECT_EQ(button.layerBorderWidth(), 0.0);
    EXPECT_EQ(button.cornerRadius(), 0.0);
    EXPECT_EQ(button.highlightedBackgroundColor(), colorWithPressedEffect(gray));
    EXPECT_LT(button.highlightedBackgroundColor().lightness(), gray.lightness());
    EXPECT_EQ(button.grab().toImage().pixelColor(0, 0), gray) << "square corners";

    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.layerBackgroundColor(), colorWithPressedEffect(gray));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.layerBackgroundColor(), gray);
    EXPECT_EQ(clicked.count(), 1);

    button.setBackgroundColor(Qt::red);
    EXPECT_EQ(button.layerBackgroundColor(), QColor(Qt::red)) << "shows at once";
    // The pressed colour was derived from the grey and is not worked out again when the background
    // changes later.
    EXPECT_EQ(button.highlightedBackgroundColor(), colorWithPressedEffect(gray)) << "the derived colour stays";
}

TEST_F(ColoredButtonTest, AHighlightedColourGivenBeforeSetUpIsKept)
{
    // Both colours are set before the first show, so this fails if showing the button replaces a
    // given highlight with a derived one.
    button.setBackgroundColor(Qt::blue);
    button.setHighlightedBackgroundColor(Qt::green);
    show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.layerBackgroundColor(), QColor(Qt::green));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.layerBackgroundColor(), QColor(Qt::blue));
}

TEST_F(ColoredButtonTest, TheBorderAndCornersShowAtOnce)
{
    button.setBackgroundColor(Qt::white);
    show();
    button.setBorderColor(Qt::red);
    button.setBorderSize(4);
    QImage image = button.grab().toImage();
    // The border is 4 wide and drawn inwards, so y = 1 lies within it, while (40, 15) is the
    // middle of the 80 x 30 button.
    EXPECT_EQ(image.pixelColor(40, 1), QColor(Qt::red)) << "the border, inside the edge";
    EXPECT_EQ(image.pixelColor(40, 15), QColor(Qt::white));
    // Half the height of 30, so the ends become half circles and pixel (0, 0) falls outside the
    // shape.
    button.setCornerRadius(15);
    image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a rounded corner";
}

TEST_F(ColoredButtonTest, ADisabledButtonIsNeverHighlighted)
{
    show();
    button.setEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(button.layerBackgroundColor(), QColor(Qt::darkGray));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 15));
}

TEST_F(ColoredButtonTest, ThePressColourFadesInAndOut)
{
    show();
    // Set after SetUp has chosen zero; TearDown restores the usual value even if an expectation
    // fails.
    ColoredButton::setHighlightDuration(0.05);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(40, 15));
    // The full press colour must be reached before the release, or the fade out would start from a
    // colour in between.
    EXPECT_TRUE(waitUntil([&] { return button.layerBackgroundColor() == button.highlightedBackgroundColor(); }));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_TRUE(waitUntil([&] { return button.layerBackgroundColor() == QColor(Qt::darkGray); }));
}

TEST(ColorMenuItem, TheSwatchIsAnOutlinedCircleInsideThePadding)
{
    ColorMenuItem item;
    item.setColor(QColor(0, 200, 0));
    const QImage swatch = item.swatch(item.color(), QSizeF(16, 16));
    ASSERT_EQ(swatch.size(), QSize(16, 16));
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(0, 200, 0)) << "filled";
    // The last point, (2, 2), is inside the circle's bounds but outside the circle: its centre is
    // about 7.8 from (8, 8), and the radius is 6.
    for (const QPoint outside : {QPoint(0, 8), QPoint(15, 8), QPoint(8, 0), QPoint(8, 15), QPoint(2, 2)})
        EXPECT_EQ(swatch.pixelColor(outside).alpha(), 0) << outside.x() << "," << outside.y();
    // The circle's bounds are (2, 2, 12, 12): its outline crosses the pixels at its edges.
    const QColor outline = swatch.pixelColor(2, 8);
    // Antialiasing lets the outline cover this pixel only in part, hence a lower limit rather than
    // full opacity.
    EXPECT_GT(outline.alpha(), 100);
    EXPECT_LT(outline.green(), 190) << "darker than the fill";

    const QImage shown = item.icon().pixmap(QSize(16, 16)).toImage();
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(0, 200, 0)) << "the item's icon is the swatch";
}

TEST(ColorMenuItem, PaddingShowsAtTheNextColourOrSize)
{
    ColorMenuItem item;
    item.setSize(16);
    const auto iconImage = [&] { return item.icon().pixmap(QSize(16, 16)).toImage(); };
    EXPECT_EQ(iconImage().pixelColor(8, 8), QColor(Qt::gray)) << "grey by default";
    // With the default padding of 2 the circle spans 2 to 14, so x = 3 is inside it.
    EXPECT_GT(iconImage().pixelColor(3, 8).alpha(), 0);
    item.setPadding(4);
    EXPECT_GT(iconImage().pixelColor(3, 8).alpha(), 0) << "unchanged until redrawn";
    // Grey is already the colour, so this also shows that setting an unchanged colour redraws the
    // swatch. With padding 4 the circle spans 4 to 12, which leaves x = 3 empty and x = 6 filled.
    item.setColor(Qt::gray);
    EXPECT_EQ(iconImage().pixelColor(3, 8).alpha(), 0) << "the wider padding";
    EXPECT_GT(iconImage().pixelColor(6, 8).alpha(), 0);
    EXPECT_EQ(iconImage().pixelColor(8, 8), QColor(Qt::gray));
}
