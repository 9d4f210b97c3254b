/*
 * Checks the list of windows on the screen in two settings: without a window manager, where it is
 * limited to this program's windows, and with one, where windows also carry their owners and can
 * be looked up by number or position. The test without a manager has to stay first. The other one
 * is skipped where no window manager is installed.
 */
#include "platform/WindowList.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

// Without a window manager first: one that has run leaves its list on the root window.
TEST(WindowList, ListsOnlyOurWindowsWithoutAWindowManager)
{
    QWidget window;
    window.setGeometry(50, 50, 200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(platform::WindowList::seesOtherPrograms());
    const QList<platform::WindowList::Window> windows = platform::WindowList::windows();
    // Exactly one entry, so a window left open by an earlier test in the same process would make
    // this fail.
    ASSERT_EQ(windows.size(), 1);
    EXPECT_TRUE(windows.first().isOwn);
    EXPECT_EQ(windows.first().windowNumber, window.windowHandle()->winId());
}

TEST(WindowList, ListsClientWindowsWithTheirOwners)
{
    if (!testing_support::hasWindowManager())
        GTEST_SKIP() << "no window manager installed";
    QProcess windowManager;
    ASSERT_TRUE(testing_support::startWindowManager(windowManager));
    QWidget window;
    window.setWindowTitle(QStringLiteral("listed"));
    window.setGeometry(100, 120, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const quint64 number = window.windowHandle()->winId();

    // The manager needs time to start and to take the window into its list, so both conditions are
    // polled together for up to ten seconds.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return platform::WindowList::seesOtherPrograms() && platform::WindowList::window(number).has_value();
    }, 10s));
    const platform::WindowList::Window listed = *platform::WindowList::window(number);
    EXPECT_TRUE(listed.isOwn);
    EXPECT_EQ(listed.ownerProcessIdentifier, QCoreApplication::applicationPid());
    EXPECT_FALSE(listed.ownerName.isEmpty());
    EXPECT_FALSE(platform::WindowList::window(0));

    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The frame is read anew on each try, because the manager may still move or decorate the
        // window.
        const auto under = platform::WindowList::windowAt(window.frameGeometry().center());
        return under && under->windowNumber == number;
    }, 10s));
    EXPECT_FALSE(platform::WindowList::windowAt(QPoint(-50, -50)));
    // Stopped and waited for here, so that the process has ended before its QProcess is destroyed.
    windowManager.kill();
    windowManager.waitForFinished();
}

} // namespace
