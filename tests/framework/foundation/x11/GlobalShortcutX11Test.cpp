/*
 * Checks on X11 that shortcuts registered with ShortcutMonitor run their handlers when the keys
 * come from another process. The test waits for one handler before it presses the next keys, which
 * makes the order of the entries in `ran` certain.
 */
#include "framework/foundation/ShortcutMonitor.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The ASSERT macros leave just this helper; after a failure the caller goes on and fails in its
// own wait.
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
    // Going by the keys pressed below, the first flag is Ctrl and the fourth is Alt.
    ASSERT_TRUE(monitor.handleGlobalShortcut(
        Shortcut(QStringLiteral("e"), true, false, false, true, false), [&] { ran.push_back("editor"); }));
    press(QStringLiteral("ctrl+shift+space"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !ran.empty(); }));
    press(QStringLiteral("ctrl+alt+e"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, (std::vector<std::string> {"search", "editor"}));
}
