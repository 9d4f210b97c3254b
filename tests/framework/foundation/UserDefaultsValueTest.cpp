#include "framework/foundation/UserDefaultsValue.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>
#include <limits>

namespace {

QVariantMap rect(const QVariant &x, const QVariant &y = 10.0, const QVariant &width = 400.0,
    const QVariant &height = QVariant(qint64(300)))
{
    return {{QStringLiteral("X"), x}, {QStringLiteral("Y"), y}, {QStringLiteral("Width"), width},
        {QStringLiteral("Height"), height}};
}

} // namespace

// A hand-edited settings file may hold any number where a window's geometry is kept; one
// that screen coordinates cannot hold makes the geometry unreadable (converting it to an int
// would be undefined behaviour). Half the int range reads, so that a rectangle's right edge
// is an int too.
TEST(UserDefaultsValue, GeometryOutsideTheIntegerRangeIsUnreadable)
{
    const double limit = double(std::numeric_limits<int>::max() / 2);
    const double intMax = double(std::numeric_limits<int>::max());
    struct Case
    {
        const char *name;
        QVariantMap stored;
        bool readable;
    };
    const Case cases[] = {
        {"1e300", rect(1e300), false},
        {"-1e300", rect(-1e300), false},
        {"infinity", rect(std::numeric_limits<double>::infinity()), false},
        {"NaN", rect(std::numeric_limits<double>::quiet_NaN()), false},
        {"a 64-bit integer beyond int", rect(QVariant(qint64(1) << 40)), false},
        {"just above int", rect(intMax + 1.0), false},
        {"a huge width", rect(0.0, 0.0, 1e19), false},
        {"the largest int", rect(intMax), false},
        {"the largest coordinate", rect(limit, -limit, limit, limit), true},
        {"an ordinary frame", rect(QVariant(qint64(20)), 30.5), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(userDefaultsValueFromStored<QRect>(c.stored).has_value(), c.readable) << c.name;
        EXPECT_EQ(userDefaultsValueFromStored<QRectF>(c.stored).has_value(), c.readable) << c.name;
    }
    EXPECT_EQ(userDefaultsValueFromStored<QRect>(rect(limit)), QRect(int(limit), 10, 400, 300));
    EXPECT_FALSE(userDefaultsValueFromStored<QSize>(rect(0.0, 0.0, 1e300)).has_value());
    EXPECT_FALSE(userDefaultsValueFromStored<QPoint>(rect(1e300)).has_value());
    EXPECT_FALSE(userDefaultsValueFromStored<QPointF>(rect(0.0, -1e300)).has_value());
    EXPECT_EQ(userDefaultsValueFromStored<QPoint>(rect(-limit, 7.0)), QPoint(int(-limit), 7));
}
