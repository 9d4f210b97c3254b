/*
 * Drives ShortcutMonitor with a fake key grab and checks which handlers run, how often and in what
 * order. The fixture gives the fake to the monitor but keeps a plain pointer to it, through which
 * tests press keys and read what was grabbed. Global handlers append to a shared list of names.
 * Local shortcuts are tested with key clicks on a line edit, and the last test uses the shared
 * monitor instance, which has no key grab.
 */
#include "framework/foundation/ShortcutMonitor.h"

#include "platform/GlobalKeyGrab.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>
#include <vector>

namespace Flag = platform::ModifierFlag;

namespace {

// Records what is grabbed; tests press keys by emitting keyPressed.
class FakeKeyGrab : public platform::GlobalKeyGrab
{
public:
    bool isAvailable() const override { return true; }
    // Reports success each time, so in the fixture's tests handleGlobalShortcut can return true.
    bool grab(const platform::KeyChord &chord) override
    {
        grabs.push_back(chord);
        return true;
    }
    void ungrab(const platform::KeyChord &) override { }

    // Tests read the results straight after this call, so they rely on the handlers having run by
    // the time the signal returns.
    void press(int keyCode, const QString &characters, quint64 flags)
    {
        platform::Event event;
        event.keyCode = keyCode;
        event.characters = event.charactersIgnoringModifiers = characters;
        event.modifierFlags = flags;
        Q_EMIT keyPressed(event);
    }

    std::vector<platform::KeyChord> grabs;
};

struct Fixture : ::testing::Test
{
    Fixture()
    {
        auto grab = std::make_unique<FakeKeyGrab>();
        // Must come before the move, which leaves the local pointer null. The pointer is good only
        // while the monitor keeps the grab alive.
        keys = grab.get();
        monitor = std::make_unique<ShortcutMonitor>(std::move(grab));
    }

    FakeKeyGrab *keys = nullptr;
    std::unique_ptr<ShortcutMonitor> monitor;
    std::vector<std::string> ran;
};

} // namespace

using ShortcutMonitorTest = Fixture;

TEST_F(ShortcutMonitorTest, EqualGlobalShortcutsShareOneEntryAndRunInOrder)
{
    EXPECT_TRUE(monitor->handleGlobalShortcut(
        Shortcut(QStringLiteral("k"), true, false, false, true, false), [&] { ran.push_back("first"); }));
    EXPECT_TRUE(monitor->handleGlobalShortcut(
        Shortcut(QStringLiteral("k"), true, false, false, true, false), [&] { ran.push_back("second"); }));
    // The second registration joins the first one's entry, neither replacing it nor adding a grab,
    // so one key press runs both handlers.
    EXPECT_EQ(monitor->globalShortcutHandlers().size(), 1u);
    EXPECT_EQ(keys->grabs.size(), 1u) << "one grab for one shortcut";

    keys->press(40, QStringLiteral("k"), Flag::Command | Flag::Option);
    EXPECT_EQ(ran, (std::vector<std::string> {"first", "second"}));
    // Without Option the flags no longer match, so the count stays at two.
    keys->press(40, QStringLiteral("k"), Flag::Command);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(ShortcutMonitorTest, DifferentKeysKeepTheirOwnEntriesAndOnlyTheFirstMatchRuns)
{
    monitor->handleGlobalShortcut(Shortcut(1, true, false, false, false, false), [&] { ran.push_back("one"); });
    monitor->handleGlobalShortcut(Shortcut(2, true, false, false, false, false), [&] { ran.push_back("two"); });
    // Matches the same key as the first entry, by its character.
    monitor->handleGlobalShortcut(
        Shortcut(QStringLiteral("s"), true, false, false, false, false), [&] { ran.push_back("s"); });
    EXPECT_EQ(monitor->globalShortcutHandlers().size(), 3u);
    ASSERT_EQ(keys->grabs.size(), 3u);
    EXPECT_EQ(keys->grabs[0].keyCode, 1);
    EXPECT_EQ(keys->grabs[0].modifierFlags, Flag::Command);

    // Key code 2 passes over the first entry and matches the second.
    keys->press(2, QStringLiteral("d"), Flag::Command);
    EXPECT_EQ(ran, std::vector<std::string> {"two"});
    // This press carries both key code 1 and the character s, so it fits the first and the third
    // entry; the one registered earlier wins.
    keys->press(1, QStringLiteral("s"), Flag::Command);
    EXPECT_EQ(ran, (std::vector<std::string> {"two", "one"})) << "later entries are not consulted";
}

TEST_F(ShortcutMonitorTest, LocalShortcutsConsumeTheKeyOnlyWhenTheHandlerSaysSo)
{
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    // Key clicks reach the edit only if its window has the focus, so the test stops here when the
    // window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));

    // Captured by reference, so changing it later changes the answer of the handler already
    // registered.
    bool swallow = false;
    int calls = 0;
    monitor->handleLocalShortcut(Shortcut(QStringLiteral("x"), false, false, false, false, false), [&] {
        ++calls;
        return swallow;
    });
    QTest::keyClick(edit.windowHandle(), Qt::Key_X);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("x")) << "a handler answering false lets the key through";
    swallow = true;
    QTest::keyClick(edit.windowHandle(), Qt::Key_X);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(edit.text(), QStringLiteral("x")) << "a handler answering true swallows it";
    // The handler would still swallow, so the y arriving in the edit shows that it was not asked.
    QTest::keyClick(edit.windowHandle(), Qt::Key_Y);
    EXPECT_EQ(calls, 2) << "keys that are not the shortcut never reach the handler";
    EXPECT_EQ(edit.text(), QStringLiteral("xy"));
}

TEST(ShortcutMonitorSession, WithoutAWayToGrabGlobalShortcutsAreKeptButOff)
{
    // The offscreen test session has no key grab.
    ShortcutMonitor &monitor = ShortcutMonitor::instance();
    EXPECT_FALSE(monitor.hasGlobalMonitor());
    EXPECT_FALSE(monitor.handleGlobalShortcut(Shortcut(QStringLiteral("k"), true, false, false, false, false), [] {}));
    // The failed call still stores its entry. The count of 1 holds only while nothing else in this
    // process has registered a global shortcut with the shared instance.
    EXPECT_EQ(monitor.globalShortcutHandlers().size(), 1u);
}
