#include "platform/GlobalShortcutsPortal.h"

#include "tests/support/FakeGlobalShortcutsPortal.h"
#include "tests/support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

namespace Flag = platform::ModifierFlag;
using Portal = platform::GlobalShortcutsPortal;

platform::KeyChord chord(int keyCode, quint64 flags)
{
    return platform::KeyChord {keyCode, QString(), flags};
}

const QList<Portal::Shortcut> twoShortcuts {
    {u"openPopoverShortcut"_s, u"Search"_s, chord(125, Flag::Control | Flag::Option | Flag::Command)},
    {u"openEditorShortcut"_s, u"Editor"_s, std::nullopt},
};

TEST(GlobalShortcutsPortal, BindsTheShortcutsInASessionAndHearsTheirPresses)
{
    FakeGlobalShortcutsPortal fake;
    ASSERT_TRUE(fake.registered);
    Portal portal;
    QSignalSpy bound(&portal, &Portal::bound);
    QSignalSpy activated(&portal, &Portal::activated);
    portal.bind(twoShortcuts);
    ASSERT_TRUE(testing_support::waitUntil([&] { return bound.count() == 1; }));
    EXPECT_EQ(portal.state(), Portal::State::bound);
    ASSERT_EQ(fake.sessions.size(), 1);
    ASSERT_EQ(fake.bindings.size(), 1);
    // A shortcut without a setting is offered all the same, for the user to give it keys.
    EXPECT_EQ(fake.bindings.first(),
        (QStringList {fake.sessions.first(), u"openPopoverShortcut|Search|CTRL+ALT+LOGO+Down"_s,
            u"openEditorShortcut|Editor|"_s}));

    fake.press(u"/org/freedesktop/portal/desktop/session/other/x"_s, u"openPopoverShortcut"_s);
    fake.press(fake.sessions.first(), u"openEditorShortcut"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return activated.count() >= 1; }));
    // Only the press of our own session arrived.
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().value(0).toString(), u"openEditorShortcut"_s);
}

TEST(GlobalShortcutsPortal, AnotherSetClosesTheSessionAndBindsInANewOne)
{
    FakeGlobalShortcutsPortal fake;
    Portal portal;
    QSignalSpy bound(&portal, &Portal::bound);
    QSignalSpy activated(&portal, &Portal::activated);
    portal.bind(twoShortcuts);
    ASSERT_TRUE(testing_support::waitUntil([&] { return bound.count() == 1; }));
    portal.bind({{u"openPopoverShortcut"_s, u"Search"_s, chord(3, Flag::Command | Flag::Shift)}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return bound.count() == 2; }));
    ASSERT_EQ(fake.sessions.size(), 2);
    ASSERT_EQ(fake.bindings.size(), 2);
    EXPECT_EQ(fake.bindings.at(1), (QStringList {fake.sessions.at(1), u"openPopoverShortcut|Search|CTRL+SHIFT+f"_s}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return fake.closedSessions.size() == 1; }));
    EXPECT_EQ(fake.closedSessions, QStringList {fake.sessions.first()});

    // Presses of the closed session are no longer ours.
    fake.press(fake.sessions.first(), u"openPopoverShortcut"_s);
    fake.press(fake.sessions.at(1), u"openPopoverShortcut"_s);
    ASSERT_TRUE(testing_support::waitUntil([&] { return activated.count() >= 1; }));
    EXPECT_EQ(activated.count(), 1);
}

TEST(GlobalShortcutsPortal, ASetAskedForWhileBindingReplacesTheOneUnderWay)
{
    FakeGlobalShortcutsPortal fake;
    Portal portal;
    QSignalSpy bound(&portal, &Portal::bound);
    portal.bind(twoShortcuts);
    portal.bind({{u"openEditorShortcut"_s, u"Editor"_s, chord(14, Flag::Command)}});
    ASSERT_TRUE(testing_support::waitUntil([&] { return bound.count() == 1; }));
    // The first session was left unused and closed; only the last set was bound.
    ASSERT_EQ(fake.sessions.size(), 2);
    EXPECT_EQ(fake.bindings, (QList<QStringList> {{fake.sessions.at(1), u"openEditorShortcut|Editor|CTRL+e"_s}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return fake.closedSessions.size() == 1; }));
    EXPECT_EQ(fake.closedSessions, QStringList {fake.sessions.first()});
    testing_support::spinEventLoop(std::chrono::milliseconds(50));
    EXPECT_EQ(bound.count(), 1);
}

TEST(GlobalShortcutsPortal, FailsWithoutAPortalOrWhenTheDesktopRefuses)
{
    struct Case
    {
        const char *name;
        bool portal;
        uint sessionResponse;
        uint bindResponse;
        QString reason;
    };
    const QList<Case> cases {
        {"no portal on the bus", false, 0, 0, QString()},
        {"no session opened", true, 2, 0, u"the desktop opened no shortcuts session"_s},
        {"declined by the user", true, 0, 1, u"the shortcuts were declined"_s},
        {"not bound", true, 0, 2, u"the desktop did not bind the shortcuts"_s},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::unique_ptr<FakeGlobalShortcutsPortal> fake;
        if (testCase.portal) {
            fake = std::make_unique<FakeGlobalShortcutsPortal>();
            fake->sessionResponse = testCase.sessionResponse;
            fake->bindResponse = testCase.bindResponse;
        }
        Portal portal;
        QSignalSpy bound(&portal, &Portal::bound);
        QSignalSpy failed(&portal, &Portal::failed);
        portal.bind(twoShortcuts);
        ASSERT_TRUE(testing_support::waitUntil([&] { return failed.count() == 1; }));
        EXPECT_EQ(portal.state(), Portal::State::failed);
        EXPECT_EQ(bound.count(), 0);
        if (!testCase.reason.isEmpty())
            EXPECT_EQ(failed.first().value(0).toString(), testCase.reason);
        else
            EXPECT_FALSE(failed.first().value(0).toString().isEmpty());
        // A session that was opened before the refusal is closed.
        if (fake && !fake->sessions.isEmpty()) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return fake->closedSessions == fake->sessions; }));
        }
    }
}

TEST(GlobalShortcutsPortal, TriggersNameTheModifiersAndTheKeysSymbol)
{
    struct Case
    {
        const char *name;
        platform::KeyChord chord;
        QString trigger;
    };
    const QList<Case> cases {
        {"arrow with three modifiers", chord(125, Flag::Control | Flag::Option | Flag::Command), u"CTRL+ALT+LOGO+Down"_s},
        {"arrow carrying Function", chord(126, Flag::Command | Flag::Function), u"CTRL+Up"_s},
        {"letter by key code", chord(0, Flag::Command | Flag::Shift), u"CTRL+SHIFT+a"_s},
        {"digit", chord(18, Flag::Option), u"ALT+1"_s},
        {"space", chord(49, Flag::Control), u"LOGO+space"_s},
        {"function key", chord(122, 0), u"F1"_s},
        {"punctuation", chord(43, Flag::Command), u"CTRL+comma"_s},
        {"character", platform::KeyChord {std::nullopt, u"k"_s, Flag::Command}, u"CTRL+k"_s},
        {"shifted character names its key", platform::KeyChord {std::nullopt, u"?"_s, Flag::Shift}, u"SHIFT+slash"_s},
        {"unknown key code", chord(5000, Flag::Command), QString()},
        {"character without a key", platform::KeyChord {std::nullopt, u"é"_s, Flag::Command}, QString()},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Portal::triggerText(testCase.chord), testCase.trigger);
    }
}

} // namespace
