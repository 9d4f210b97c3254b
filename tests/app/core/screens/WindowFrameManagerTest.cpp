/*
 * Checks how a window's place is stored relative to its screen and worked out again for the screen
 * under the pointer. Most tests put a frame in the store, by moving the widget and saving or by
 * writing the values directly, then move the cursor and compare the returned rectangle. The
 * manager reads and writes the same store that the tests inspect, so both directions are checked
 * against the raw values. Positions depend on the two screens lying side by side, with the second
 * one starting at x = 1920.
 */
#include "app/core/WindowFrameManager.h"

#include "framework/foundation/UserDefaultsValue.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// The screens of two-screens.json: "Wide" at (0, 0) 1920 x 1080 and "Narrow" at (1920, 0)
// 1280 x 1024. The offscreen platform has no panels: visible frames equal the frames.

// Readable rectangles in failure messages (found by argument-dependent lookup).
void PrintTo(const QRectF &rect, std::ostream *out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

namespace {

class WindowFrameManagerTest : public ::testing::Test
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests can use both screen
    // pointers and the manager without checking them.
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the test runs on two offscreen screens";
        // A screen with any name other than "Wide" lands in narrow, which is why the count is
        // checked before and the geometries after.
        for (QScreen *screen : QGuiApplication::screens())
            (screen->name() == QStringLiteral("Wide") ? wide : narrow) = screen;
        ASSERT_TRUE(wide && narrow);
        ASSERT_EQ(wide->geometry(), QRect(0, 0, 1920, 1080));
        ASSERT_EQ(narrow->geometry(), QRect(1920, 0, 1280, 1024));
        store = std::make_unique<platform::UserDefaults>(testing_support::temporaryRoot() + u"/frames.json"_s);
        manager = std::make_unique<WindowFrameManager>(&window, *store);
    }

    // Waits until the new position is reported, because the restored frame depends on it. A failed
    // wait ends only this helper, not the test that called it.
    void pointAt(const QPoint &point)
    {
        QCursor::setPos(point);
        ASSERT_TRUE(testing_support::waitUntil([&] { return QCursor::pos() == point; }));
    }

    // The rectangle is measured from its screen's top-left corner. Without a size the size key is
    // left as it is; a size stored earlier is not erased.
    void storeFrame(const QRectF &relative, std::optional<QSizeF> screenSize)
    {
        store->setValue(u"searchWindowFrame"_s, UserDefaultsConversion::dictionaryRepresentation(relative));
        if (screenSize)
            store->setValue(u"searchWindowScreenSize"_s, UserDefaultsConversion::dictionaryRepresentation(*screenSize));
    }

    std::optional<QRectF> storedFrame() const
    {
        return UserDefaultsConversion::rectFromDictionary(store->value(u"searchWindowFrame"_s));
    }
    std::optional<QSizeF> storedScreenSize() const
    {
        return UserDefaultsConversion::sizeFromDictionary(store->value(u"searchWindowScreenSize"_s));
    }

    QScreen *wide = nullptr;
    QScreen *narrow = nullptr;
    QWidget window;
    // Declared before the manager, which is built on it, so that the manager is destroyed first.
    std::unique_ptr<platform::UserDefaults> store;
    std::unique_ptr<WindowFrameManager> manager;
};

} // namespace

TEST_F(WindowFrameManagerTest, SavesTheFrameRelativeToItsScreenAndTheScreenSize)
{
    // The second screen starts at x = 1920, so 2000 is stored as 80; its top is at 0, so y stays
    // 100.
    window.setGeometry(2000, 100, 400, 300);
    manager->saveFrame();
    EXPECT_EQ(storedFrame(), QRectF(80, 100, 400, 300));
    EXPECT_EQ(storedScreenSize(), QSizeF(1280, 1024));

    // Mostly on the wide screen, partly on the narrow one: the wide screen is its screen.
    window.setGeometry(1700, 200, 400, 300);
    // The window spans x 1700 to 2100: 220 points on the wide screen and 180 on the narrow one.
    manager->saveFrame();
    EXPECT_EQ(storedFrame(), QRectF(1700, 200, 400, 300));
    EXPECT_EQ(storedScreenSize(), QSizeF(1920, 1080));
}

TEST_F(WindowFrameManagerTest, AWindowOnNoScreenOrGoneIsNotSaved)
{
    window.setGeometry(9000, 9000, 400, 300);
    manager->saveFrame();
    EXPECT_FALSE(store->value(u"searchWindowFrame"_s).isValid());
    EXPECT_FALSE(store->value(u"searchWindowScreenSize"_s).isValid());

    // This frame lies well inside the wide screen, so only the widget's destruction can explain
    // that nothing is stored. The manager outlives its widget here and must notice that.
    auto gone = std::make_unique<QWidget>();
    gone->setGeometry(100, 100, 400, 300);
    WindowFrameManager forGone(gone.get(), *store);
    gone.reset();
    forGone.saveFrame();
    EXPECT_EQ(forGone.window(), nullptr);
    EXPECT_FALSE(store->value(u"searchWindowFrame"_s).isValid());
}

TEST_F(WindowFrameManagerTest, RestoresOnTheScreenUnderThePointerKeepingTheShareOfFreeSpace)
{
    window.setGeometry(1400, 300, 400, 300); // right half of the wide screen
    manager->saveFrame();

    pointAt(QPoint(2500, 500));
    // The share of free width is 1400 / 1520, about 0.921, which gives about 810.5 of the narrow
    // screen's 880, so x is about 2730.5. The size itself is not scaled.
    const std::optional<QRectF> onNarrow = manager->restoredFrame();
    ASSERT_TRUE(onNarrow);
    // Free space: 1520 x 780 on the wide screen, 880 x 724 on the narrow one.
    EXPECT_DOUBLE_EQ(onNarrow->x(), 1920 + 880.0 * 1400 / 1520);
    EXPECT_DOUBLE_EQ(onNarrow->y(), 724.0 * 300 / 780);
    EXPECT_EQ(onNarrow->size(), QSizeF(400, 300));

    pointAt(QPoint(300, 300));
    EXPECT_EQ(manager->restoredFrame(), QRectF(1400, 300, 400, 300)) << "back on its own screen, where it was";
}

TEST_F(WindowFrameManagerTest, AWindowAsWideAsItsScreenComesBackCentred)
{
    // The stored width equals the screen's, so the free width is 1280 - 1280 = 0 and no share can
    // be divided out; half of the new free space is used instead. The height still has 624 free,
    // so y keeps its share, 200 / 624 of 680.
    storeFrame(QRectF(0, 200, 1280, 400), QSizeF(1280, 1024));
    pointAt(QPoint(500, 500));
    const std::optional<QRectF> frame = manager->restoredFrame();
    ASSERT_TRUE(frame);
    EXPECT_DOUBLE_EQ(frame->x(), (1920 - 1280) * 0.5);
    EXPECT_DOUBLE_EQ(frame->y(), (1080 - 400) * 200.0 / (1024 - 400));
}

TEST_F(WindowFrameManagerTest, WithoutAStoredScreenSizeTheOffsetFromTheScreenOriginStays)
{
    storeFrame(QRectF(100, 50, 400, 300), std::nullopt);
    pointAt(QPoint(2500, 500));
    EXPECT_EQ(manager->restoredFrame(), QRectF(2020, 50, 400, 300));

    // The frame from above is still stored; only the size changes to a text that is no dictionary.
    store->setValue(u"searchWindowScreenSize"_s, QStringLiteral("not a size"));
    EXPECT_EQ(manager->restoredFrame(), QRectF(2020, 50, 400, 300)) << "an unreadable size counts as none";
}

TEST_F(WindowFrameManagerTest, NoStoredFrameGivesNone)
{
    pointAt(QPoint(500, 500));
    EXPECT_EQ(manager->restoredFrame(), std::nullopt);
    // A screen size alone restores nothing. Then a frame with a text for its width is refused
    // whole, although its other three numbers are usable.
    store->setValue(u"searchWindowScreenSize"_s, UserDefaultsConversion::dictionaryRepresentation(QSizeF(1920, 1080)));
    store->setValue(
        u"searchWindowFrame"_s, QVariantMap {{u"X"_s, 1}, {u"Y"_s, 2}, {u"Width"_s, u"wide"_s}, {u"Height"_s, 3}});
    EXPECT_EQ(manager->restoredFrame(), std::nullopt);
}

TEST_F(WindowFrameManagerTest, AFrameOffEveryScreenIsCentredOnTheScreenUnderThePointer)
{
    // Left of the wide screen, as after a display on that side was disconnected.
    storeFrame(QRectF(-5000, 100, 400, 300), QSizeF(1920, 1080));
    // The proportions alone would put x near -975 and the right edge near -575, still off both
    // screens, so the frame is centred. The narrow screen's centre is (1920 + 640, 512).
    pointAt(QPoint(2500, 500));
    EXPECT_EQ(manager->restoredFrame(), QRectF(2560 - 200, 512 - 150, 400, 300));
}

TEST_F(WindowFrameManagerTest, OneCornerOnTheEdgeOfAVisibleFrameIsEnough)
{
    // On the wide screen with the stored screen's size, the proportions keep x as it is.
    pointAt(QPoint(500, 500));
    // The right edge is -400 + 400 = 0, exactly the screen's left edge, which counts as on it.
    storeFrame(QRectF(-400, 100, 400, 300), QSizeF(1920, 1080));
    EXPECT_EQ(manager->restoredFrame(), QRectF(-400, 100, 400, 300)) << "its right edge touches the screen";

    storeFrame(QRectF(-401, 100, 400, 300), QSizeF(1920, 1080));
    EXPECT_EQ(manager->restoredFrame(), QRectF(960 - 200, 540 - 150, 400, 300)) << "one point further is off";
}

TEST_F(WindowFrameManagerTest, IsOnSomeScreenTestsTheCornersWithEdgesIncluded)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        bool onScreen;
    };
    // Only corners count, not overlap: the 5000 x 5000 rectangle covers both screens, yet its
    // corners lie outside them. The screens' differing heights matter too, since y = 1030 is on
    // the wide screen but below the narrow one's 1024.
    const std::vector<Case> cases {
        {"inside", QRectF(100, 100, 50, 50), true},
        {"larger than every screen", QRectF(-100, -100, 5000, 5000), false},
        {"top-left corner only", QRectF(3100, 1000, 500, 500), true},
        {"bottom-right corner on the origin", QRectF(-50, -50, 50, 50), true},
        {"just above the screens", QRectF(100, -51, 50, 50), false},
        {"below the narrow screen, beside the wide one", QRectF(2000, 1030, 50, 40), false},
        {"right of everything", QRectF(3201, 10, 50, 50), false},
        {"on the right edge of everything", QRectF(3200, 10, 50, 50), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowFrameManager::isOnSomeScreen(c.rect), c.onScreen) << c.name;
}
