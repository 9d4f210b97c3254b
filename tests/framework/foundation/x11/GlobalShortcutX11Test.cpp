#include "framework/foundation/ClickOutsideAppEventObserver.h"
#include "framework/foundation/ShortcutMonitor.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void press(const QString &keys)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    ASSERT_FALSE(xdotool.isEmpty()) << "xdotool is installed by scripts/deps";
    QProcess process;
    process.start(xdotool, {QStringLiteral("key"), keys});
    ASSERT_TRUE(process.waitForFinished(10000));
    ASSERT_EQ(process.exitCode(), 0);
}

} // namespace

TEST(GlobalShortcutX11, APressWhileAnotherApplicationIsActiveRunsTheHandlers)
{
    ShortcutMonitor &monitor = ShortcutMonitor::instance();
    ASSERT_TRUE(monitor.hasGlobalMonitor());
    std::vector<std::string> ran;
    // Command-Shift-Space: Ctrl+Shift+Space here.
    ASSERT_TRUE(monitor.handleGlobalShortcut(
        Shortcut(Key::Space, true, false, false, false, true), [&] { ran.push_back("search"); }));
    ASSERT_TRUE(monitor.handleGlobalShortcut(
        Shortcut(QStringLiteral("e"), true, false, false, true, false), [&] { ran.push_back("editor"); }));
    press(QStringLiteral("ctrl+shift+space"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !ran.empty(); }));
    press(QStringLiteral("ctrl+alt+e"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string> {"search", "editor"}));
}

TEST(ClickOutsideX11, LeavingTheApplicationCountsAsAClickOutside)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    int outside = 0;
    ClickOutsideAppEventObserver observer;
    observer.start([&] { ++outside; });
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(outside, 0);
    window.hide(); // the focus leaves the application
    ASSERT_TRUE(testing_support::waitUntil([&] { return outside == 1; }));

    observer.stop();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.hide();
    testing_support::spinEventLoop(std::chrono::milliseconds(200));
    EXPECT_EQ(outside, 1) << "a stopped observer calls nothing";
}
