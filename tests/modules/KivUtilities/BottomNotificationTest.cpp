#include "modules/KivUtilities/BottomNotification.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QScreen>

using namespace KivUtilities;
using namespace std::chrono_literals;

namespace {

TEST(BottomNotification, SitsAtTheBottomCentreOfTheScreen)
{
    struct Case
    {
        QRect screen;
        QRect expected;
    };
    const Case cases[] = {
        {QRect(0, 0, 1600, 1000), QRect(700, 660, 200, 200)},
        {QRect(1600, 0, 1280, 1024), QRect(2140, 684, 200, 200)},
        {QRect(-1280, -200, 1280, 800), QRect(-740, 260, 200, 200)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BottomNotificationWindow::placement(c.screen), c.expected);

    BottomNotificationWindow window(LocalizedText {QStringLiteral("Copied"), {}}, QIcon());
    EXPECT_EQ(window.geometry(), BottomNotificationWindow::placement(BottomNotificationWindow::mainScreen()->geometry()));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(BottomNotification, ShrinksLongTextBeforeCuttingIt)
{
    const BottomNotificationWindow shortText(LocalizedText {QStringLiteral("Saved"), {}}, QIcon());
    EXPECT_EQ(shortText.textPointSize(), 18.0);
    const BottomNotificationWindow longer(
        LocalizedText {QStringLiteral("The workspace was copied to the clipboard"), {}}, QIcon());
    EXPECT_LT(longer.textPointSize(), 18.0);
    EXPECT_GT(longer.textPointSize(), 9.0);
    const BottomNotificationWindow endless(LocalizedText {QStringLiteral("word ").repeated(100), {}}, QIcon());
    EXPECT_EQ(endless.textPointSize(), 9.0);
}

TEST(BottomNotification, ShowsOneAtATimeAndClosesAfterItsTimeline)
{
    BottomNotificationController controller;
    controller.setTimings({.fadeIn = 10ms, .visibleFor = 60s, .fadeOut = 10ms});
    controller.show(LocalizedText {QStringLiteral("First"), {}}, QIcon());
    QPointer<BottomNotificationWindow> first = controller.window();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), QStringLiteral("First"));

    // A second one closes the first at once.
    controller.setTimings({.fadeIn = 10ms, .visibleFor = 30ms, .fadeOut = 10ms});
    controller.show(LocalizedText {QStringLiteral("Second"), {}}, QIcon::fromTheme(QStringLiteral("edit-copy")));
    QPointer<BottomNotificationWindow> second = controller.window();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_TRUE(second->isVisible());

    // The second one runs its course: it fades out and deletes itself.
    ASSERT_TRUE(testing_support::waitUntil([&] { return second.isNull(); }));
    EXPECT_TRUE(first.isNull());
}

} // namespace
