/*
 * Checks that a shortcut kept as data in the settings runs its bound action when a matching key
 * event arrives, and that the binding follows each change of the setting. The test only writes to
 * the defaults and dispatches events through the shared ShortcutMonitor; it never tells the binder
 * about a change. The counter of runs shows which events matched.
 */
#include "app/core/GlobalShortcutBinder.h"

#include "framework/foundation/ShortcutMonitor.h"
#include "platform/Event.h"
#include "platform/UserDefaults.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace Flag = platform::ModifierFlag;

platform::Event keyDown(int keyCode, quint64 flags)
{
    platform::Event event;
    event.type = platform::EventType::KeyDown;
    event.keyCode = keyCode;
    event.modifierFlags = flags;
    return event;
}

TEST(GlobalShortcutBinder, ASettingsShortcutRunsItsActionAndFollowsTheSetting)
{
    // A settings file of its own keeps the binding apart from the standard defaults.
    platform::UserDefaults defaults(testing_support::temporaryRoot() + QStringLiteral("/binder.json"));
    GlobalShortcutBinder binder(defaults);
    int runs = 0;
    // Bound while the setting has no value yet, so the shortcut stored next must be picked up by
    // the existing binding.
    binder.bind(QStringLiteral("openPopoverShortcut"), [&] { ++runs; });

    // Control-Option-Command-Down Arrow, as the search window's default.
    const quint64 flags = Flag::Control | Flag::Option | Flag::Command;
    defaults.setValue(QStringLiteral("openPopoverShortcut"), GlobalShortcutBinder::dataFromShortcut(125, flags));
    ASSERT_TRUE(binder.shortcut(QStringLiteral("openPopoverShortcut")));
    // Function and NumericPad come on top of the recorded flags, as they do with arrow keys on
    // macOS, and must not spoil the match.
    ShortcutMonitor::instance().dispatchGlobalEvent(keyDown(125, flags | Flag::Function | Flag::NumericPad));
    EXPECT_EQ(runs, 1);
    // Option is missing, so the count stays at 1: the recorded modifiers must all be there.
    ShortcutMonitor::instance().dispatchGlobalEvent(keyDown(125, Flag::Control | Flag::Command));
    EXPECT_EQ(runs, 1);

    // Moved to Command-Shift-F (code 3): the old combination does nothing any more.
    defaults.setValue(
        QStringLiteral("openPopoverShortcut"), GlobalShortcutBinder::dataFromShortcut(3, Flag::Command | Flag::Shift));
    ShortcutMonitor::instance().dispatchGlobalEvent(keyDown(125, flags));
    EXPECT_EQ(runs, 1);
    ShortcutMonitor::instance().dispatchGlobalEvent(keyDown(3, Flag::Command | Flag::Shift));
    EXPECT_EQ(runs, 2);

    // Removed: unbound.
    defaults.removeValue(QStringLiteral("openPopoverShortcut"));
    ShortcutMonitor::instance().dispatchGlobalEvent(keyDown(3, Flag::Command | Flag::Shift));
    EXPECT_EQ(runs, 2);
}

TEST(GlobalShortcutBinder, DataThatIsNoRecordedShortcutBindsNothing)
{
    EXPECT_FALSE(GlobalShortcutBinder::shortcutFromData(QByteArray("not an archive")));
    EXPECT_FALSE(GlobalShortcutBinder::shortcutFromData(QByteArray()));
    // Encoding and decoding must give back the same key code and modifiers, with those not given
    // left off.
    const auto shortcut
        = GlobalShortcutBinder::shortcutFromData(GlobalShortcutBinder::dataFromShortcut(125, Flag::Command));
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(shortcut->keyCode, 125);
    EXPECT_TRUE(shortcut->cmd);
    EXPECT_FALSE(shortcut->alt);
}

} // namespace
