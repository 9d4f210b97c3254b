/*
 * Checks the arithmetic that splits a range into evenly spaced levels, steps from one value to the
 * next and maps values to whole slider positions. The controller used in most cases spans 0 to 1
 * with five levels, 0.25 apart.
 */
#include "framework/foundation/ValueInRangeController.h"

#include <QSlider>

#include <cmath>
#include <gtest/gtest.h>

TEST(ValueInRangeController, DividesTheRangeIntoEvenLevels)
{
    const ValueInRangeController controller(0, 1, 5);
    EXPECT_DOUBLE_EQ(controller.levelValue(), 0.25);
    EXPECT_EQ(controller.values(), (QList<double> {0, 0.25, 0.5, 0.75, 1}));

    const ValueInRangeController none(0, 1, 0);
    EXPECT_TRUE(none.values().isEmpty());
    // One level leaves no gap to divide the range by, (2 - 2) / (1 - 1), and the result is NaN.
    const ValueInRangeController one(2, 2, 1);
    ASSERT_EQ(one.values().size(), 1);
    EXPECT_TRUE(std::isnan(one.values().at(0)));
}

TEST(ValueInRangeController, StepsFromTheGivenValueWithinTheRange)
{
    const ValueInRangeController controller(0, 1, 5);
    struct Case
    {
        const char *name;
        double value;
        double next;
        double previous;
    };
    // A step adds or subtracts 0.25 from the value as given, without moving it to a level first:
    // 0.1 becomes 0.35. The result is then held within the range, so 0.9 goes up to 1 and -3 gives
    // 0 both ways.
    const Case cases[] = {
        {"near the top", 0.9, 1, 0.65},
        {"below the range", -3, 0, 0},
        {"between levels", 0.1, 0.35, 0},
        {"above the range", 7, 1, 1},
        {"in the middle", 0.6, 0.85, 0.35},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(controller.nextValue(c.value), c.next) << c.name;
        EXPECT_DOUBLE_EQ(controller.previousValue(c.value), c.previous) << c.name;
    }
}

TEST(ValueInRangeController, ConfiguresASliderWithOnePositionPerLevel)
{
    const ValueInRangeController controller(0, 1, 5);
    QSlider slider;
    controller.configure(&slider);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 4);
    EXPECT_EQ(slider.tickInterval(), 1);
    EXPECT_NE(slider.tickPosition(), QSlider::NoTicks);

    EXPECT_EQ(controller.sliderPosition(0.75), 3);
    // 0.8 / 0.25 is 3.2, which gives position 3.
    EXPECT_EQ(controller.sliderPosition(0.8), 3);
    EXPECT_EQ(controller.sliderPosition(9), 4);
    EXPECT_DOUBLE_EQ(controller.value(2), 0.5);
    EXPECT_DOUBLE_EQ(controller.value(-1), 0);
}
