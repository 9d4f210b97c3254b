/*
 * Checks the shape and colour of rounded buttons in two ways: by the radius and background colour
 * they report, and by pixels of a grabbed image. RoundedButton takes its background colour once
 * and keeps it, while the wide button and the delayed menu button switch between a normal and a
 * highlighted colour as the mouse presses, leaves and returns. setUp() sets the colours before the
 * first show, which matters because the buttons pick them up when they are first polished.
 */
#include "framework/controls/RoundedButton.h"

#include "framework/controls/RoundedDelayedMenuButton.h"
#include "framework/controls/WideRoundedButton.h"

#include <QImage>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QColor red(220, 0, 0);
const QColor blue(0, 0, 220);

// Compares with a tolerance, because antialiasing and rendering may shift a pixel a little. Each
// channel may differ by less than 30 and the pixel must be nearly opaque: (200, 10, 10) counts as
// red, since 220 - 200 is 20.
bool isColor(const QImage &image, QPoint point, const QColor &color)
{
    const QColor pixel = image.pixelColor(point);
    return pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 30 && std::abs(pixel.blue() - color.blue()) < 30
        && std::abs(pixel.green() - color.green()) < 30;
}

template<typename Button>
void setUp(Button &button, QSize size)
{
    // Keeps the area outside the shape transparent in the grabbed image, so that pixels there fail
    // the alpha test in isColor().
    button.setAttribute(Qt::WA_TranslucentBackground);
    button.resize(size);
    button.setBackgroundColor(red);
    button.setHighlightedBackgroundColor(blue);
    button.show();
    // A failed ASSERT leaves this helper but not the calling test, which then carries on with its
    // own checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
}

} // namespace

TEST(RoundedButton, ASquareButtonIsACircleInItsBackgroundColour)
{
    RoundedButton button;
    setUp(button, QSize(40, 40));
    EXPECT_DOUBLE_EQ(button.cornerRadius(), 20);
    EXPECT_EQ(button.layerBackgroundColor(), red);

    const QImage image = button.grab().toImage();
    EXPECT_TRUE(isColor(image, QPoint(20, 20), red));
    EXPECT_TRUE(isColor(image, QPoint(20, 1), red)) << "the middle of the top edge";
    EXPECT_TRUE(isColor(image, QPoint(1, 20), red)) << "the middle of the left edge";
    // From the centre (20, 20) this point is about 22.6 away, more than the radius of 20. The
    // point on the top edge is 19 away and so inside.
    EXPECT_FALSE(isColor(image, QPoint(4, 4), red)) << "outside the circle";
    EXPECT_FALSE(isColor(image, QPoint(36, 36), red)) << "outside the circle";
}

TEST(RoundedButton, TakesItsColourOnceAndKeepsItWhenPressed)
{
    RoundedButton button;
    setUp(button, QSize(40, 40));
    button.setBackgroundColor(blue);
    EXPECT_EQ(button.layerBackgroundColor(), red) << "a later colour does not take effect";
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(button.isHighlighted());
    EXPECT_EQ(button.layerBackgroundColor(), red);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 20));
}

TEST(RoundedButton, NoColourDrawsNoBackground)
{
    RoundedButton button;
    // setUp() is not used here, because it would set the very colours this test leaves out.
    button.setAttribute(Qt::WA_TranslucentBackground);
    button.resize(40, 40);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    EXPECT_FALSE(button.layerBackgroundColor().isValid());
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 20).alpha(), 0);
}

TEST(WideRoundedButton, CornersAreAThirdOfTheHeight)
{
    WideRoundedButton button;
    setUp(button, QSize(120, 30));
    // A third of 30. The point (1, 1) lies about 12.7 from the corner's centre at (10, 10) and is
    // therefore outside the curve.
    EXPECT_DOUBLE_EQ(button.cornerRadius(), 10);
    const QImage image = button.grab().toImage();
    EXPECT_TRUE(isColor(image, QPoint(60, 15), red));
    EXPECT_TRUE(isColor(image, QPoint(10, 1), red)) << "where the corner's curve ends";
    EXPECT_FALSE(isColor(image, QPoint(1, 1), red)) << "the rounded corner itself";
}

TEST(WideRoundedButton, TheBackgroundFollowsTheHighlight)
{
    // Both highlight alike. Each button is set up before an event loop runs, as the code that
    // builds a window does: its first polish is its awakening.
    const std::vector<std::function<std::unique_ptr<RoundedBackgroundButton>()>> buttons {
        [] { return std::make_unique<WideRoundedButton>(); },
        [] { return std::make_unique<RoundedDelayedMenuButton>(); },
    };
    for (const auto &make : buttons) {
        const std::unique_ptr<RoundedBackgroundButton> button = make();
        // Names the actual class although the pointer is to the base, so a failure tells which of
        // the two buttons it was.
        const char *name = button->metaObject()->className();
        setUp(*button, QSize(120, 30));
        EXPECT_EQ(button->layerBackgroundColor(), red) << name;
        QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(20, 15));
        EXPECT_EQ(button->layerBackgroundColor(), blue) << name << ": pressed";
        // The button is 120 wide, so x = 200 is outside it; the highlight must go although the
        // mouse button is still down.
        QTest::mouseMove(button.get(), QPoint(200, 15));
        EXPECT_EQ(button->layerBackgroundColor(), red) << name << ": dragged out while pressed";
        QTest::mouseMove(button.get(), QPoint(20, 15));
        EXPECT_EQ(button->layerBackgroundColor(), blue) << name << ": dragged back in";
        // Set while the highlighted colour shows, so it appears only on release. Unlike
        // RoundedButton, these buttons accept a later colour.
        button->setBackgroundColor(QColor(0, 200, 0));
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(20, 15));
        EXPECT_EQ(button->layerBackgroundColor(), QColor(0, 200, 0)) << name << ": released, the colour set meanwhile";

        button->setHighlightedBackgroundColor(QColor());
        QTest::mousePress(button.get(), Qt::LeftButton, {}, QPoint(20, 15));
        EXPECT_FALSE(button->layerBackgroundColor().isValid()) << name << ": no highlighted colour, no background";
        QTest::mouseRelease(button.get(), Qt::LeftButton, {}, QPoint(20, 15));
    }
    // With 120 by 30 the rules differ clearly: half the width is 60, a third of the height would
    // be 10.
    RoundedDelayedMenuButton round;
    round.resize(120, 30);
    EXPECT_DOUBLE_EQ(round.cornerRadius(), 60) << "half the width, as a round button's";
}
