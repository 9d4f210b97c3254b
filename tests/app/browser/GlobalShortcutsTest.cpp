/*
 * Drives the global shortcut binder along two routes: a desktop portal reached over the bus, and
 * key events dispatched through the shared monitor. A shortcut is stored in user defaults as a key
 * code with modifier flags, goes to the portal as part of a text row, and comes back as a press
 * that runs the bound action. Portal answers arrive later, so the tests wait for a condition
 * before reading what was recorded. One test uses the program's shared binder; the others make
 * their own over a file in the temporary root.
 */
#include "app/core/AppDelegate.h"
#include "app/core/GlobalShortcutBinder.h"
#include "framework/foundation/ShortcutMonitor.h"
#include "platform/Event.h"
#include "platform/GlobalShortcutsPortal.h"
#include "platform/UserDefaults.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/FakeGlobalShortcutsPortal.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace testing_support;

using namespace Qt::StringLiterals;

namespace {

namespace Flag = platform::ModifierFlag;

class GlobalShortcutsTest : public FixtureAppTest
{
protected:
    QStringList takeLog()
    {
        // Events still queued are delivered first, so the entries they add belong to this step;
        // the exchange leaves the log empty for the next one.
        QCoreApplication::processEvents();
        return std::exchange(log.entries, {});
    }
};

TEST_F(GlobalShortcutsTest, ThePortalBindsThemAndItsPressesOpenTheWindows)
{
    FakeGlobalShortcutsPortal fake;
    ASSERT_TRUE(fake.registered);
    // As in a Wayland session, where the program's shared binder goes to the portal.
    GlobalShortcutBinder::shared().usePortal(std::make_unique<platform::GlobalShortcutsPortal>());
    platform::UserDefaults::standard().setValue(u"openPopoverShortcut"_s,
        GlobalShortcutBinder::dataFromShortcut(125, Flag::Control | Flag::Option | Flag::Command));
    AppDelegate delegate(*app);
    delegate.registerGlobalShortcuts();

    ASSERT_TRUE(waitUntil([&] { return fake.bindings.size() == 1; }));
    ASSERT_EQ(fake.sessions.size(), 1);
    const QString session = fake.sessions.first();
    // After the session, a row is id, description and preferred trigger between bars. The editor
    // has no stored shortcut, so its trigger is empty. Command turns into CTRL, Option into ALT
    // and Control into LOGO.
    EXPECT_EQ(fake.bindings.first(),
        (QStringList {session, u"openEditorShortcut|Show or hide the workspace editor|"_s,
            u"openPopoverShortcut|Show or hide the search window|CTRL+ALT+LOGO+Down"_s}));

    takeLog();
    fake.press(session, u"openPopoverShortcut"_s);
    ASSERT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); }));
    EXPECT_EQ(takeLog(), QStringList {u"search:toggle"_s});
    fake.press(session, u"openEditorShortcut"_s);
    ASSERT_TRUE(waitUntil([&] { return !log.entries.isEmpty(); }));
    EXPECT_EQ(takeLog(), QStringList {u"editor:front"_s});

    // A new shortcut in the settings goes to the desktop as the new preference.
    platform::UserDefaults::standard().setValue(
        u"openEditorShortcut"_s, GlobalShortcutBinder::dataFromShortcut(14, Flag::Command | Flag::Shift));
    ASSERT_TRUE(waitUntil([&] { return fake.bindings.size() == 2; }));
    EXPECT_EQ(fake.bindings.at(1).value(1), u"openEditorShortcut|Show or hide the workspace editor|CTRL+SHIFT+e"_s);
}

TEST_F(GlobalShortcutsTest, WithoutTheKeyGrabOrAPortalOneLineSaysHowToBindADesktopShortcut)
{
    LogCapture capture("quillary.core");
    platform::UserDefaults defaults(temporaryRoot() + u"/binder.json"_s);
    GlobalShortcutBinder binder(defaults);
    // No portal serves this bus.
    auto portal = std::make_unique<platform::GlobalShortcutsPortal>();
    // The spy takes the portal's address before the binder takes over its ownership.
    QSignalSpy failed(portal.get(), &platform::GlobalShortcutsPortal::failed);
    binder.usePortal(std::move(portal));
    int runs = 0;
    binder.bind(u"openPopoverShortcut"_s, [&] { ++runs; }, u"Search"_s);
    ASSERT_TRUE(waitUntil([&] { return capture.count(u"Global shortcuts are off"_s) == 1; }));
    // Trying again with another shortcut adds no line.
    defaults.setValue(u"openPopoverShortcut"_s, GlobalShortcutBinder::dataFromShortcut(3, Flag::Command));
    binder.bind(u"openEditorShortcut"_s, [&] { ++runs; }, u"Editor"_s);
    // The second failure marks the end of the new attempt; counting log lines earlier could miss a
    // repeated one.
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    EXPECT_EQ(capture.lines.size(), 1);
    EXPECT_TRUE(capture.lines.first().contains(u"quillary"_s));
    EXPECT_EQ(runs, 0);
}

TEST_F(GlobalShortcutsTest, OnceThePortalServesAKeyGrabbedBeforeNoLongerActs)
{
    platform::UserDefaults defaults(temporaryRoot() + u"/binder.json"_s);
    const quint64 flags = Flag::Command | Flag::Shift;
    defaults.setValue(u"openPopoverShortcut"_s, GlobalShortcutBinder::dataFromShortcut(3, flags));
    GlobalShortcutBinder binder(defaults);
    int runs = 0;
    binder.bind(u"openPopoverShortcut"_s, [&] { ++runs; });
    platform::Event press;
    press.type = platform::EventType::KeyDown;
    press.keyCode = 3;
    press.modifierFlags = flags;
    ShortcutMonitor::instance().dispatchGlobalEvent(press);
    EXPECT_EQ(runs, 1);

    // No fake portal runs in this test: handing the binder a portal is enough to stop the key
    // route, so the same press leaves runs at 1.
    binder.usePortal(std::make_unique<platform::GlobalShortcutsPortal>());
    ShortcutMonitor::instance().dispatchGlobalEvent(press);
    EXPECT_EQ(runs, 1);
}

} // namespace
