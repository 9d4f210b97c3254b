/*
 * Checks how a Shortcut matches key events, compares with other shortcuts and turns into a key
 * chord. A shortcut is made either from a character or from a key code, given as a number or a
 * named Key, and much of what is tested is the difference between the two. Events are built
 * directly by keyDown() or translated from Qt key events by KeyMap, so matching is tested with and
 * without that translation.
 */
#include "framework/foundation/Shortcut.h"

#include "platform/KeyMap.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace Flag = platform::ModifierFlag;

namespace {

// Puts the same text in both character fields, so these tests do not show which of the two a
// shortcut reads.
platform::Event keyDown(int keyCode, const QString &characters, quint64 flags)
{
    platform::Event event;
    event.type = platform::EventType::KeyDown;
    event.keyCode = keyCode;
    event.charactersIgnoringModifiers = characters;
    event.characters = characters;
    event.modifierFlags = flags;
    return event;
}

} // namespace

TEST(Shortcut, ValidatesKeyEventsFlagByFlag)
{
    // The flags after the key start with Command and Function; Option is the fourth of the five.
    const Shortcut commandW(QStringLiteral("w"), true, false, false, false, false);
    const Shortcut commandLeft(Key::Left, true, false, false, false, false);
    // Made from key code 3, not from a character: it accepts that key when it types u and refuses
    // another key that types f.
    const Shortcut commandF(3, true, false, false, false, false);
    const QString e = QStringLiteral("e\u0301"); // e + combining acute
    const QString eAcute = QStringLiteral("\u00e9"); // precomposed
    const Shortcut optionEAcute(eAcute, false, false, false, true, false);

    struct Case
    {
        const char *name;
        // A reference, so the shortcuts above must outlive the table.
        const Shortcut &shortcut;
        platform::Event event;
        bool accepted;
    };
    // Other modifiers must match exactly, but Caps Lock is ignored. Function depends on the key:
    // Command-Left matches with or without it, while key code 3 with Function is refused.
    const std::vector<Case> cases {
        {"Command-W", commandW, keyDown(13, QStringLiteral("w"), Flag::Command), true},
        {"W alone", commandW, keyDown(13, QStringLiteral("w"), 0), false},
        {"Command-Shift-W", commandW, keyDown(13, QStringLiteral("W"), Flag::Command | Flag::Shift), false},
        {"Command-Option-W", commandW, keyDown(13, QStringLiteral("w"), Flag::Command | Flag::Option), false},
        {"Command-Control-W", commandW, keyDown(13, QStringLiteral("w"), Flag::Command | Flag::Control), false},
        {"Caps Lock is ignored", commandW, keyDown(13, QStringLiteral("w"), Flag::Command | Flag::CapsLock), true},
        {"the character decides, not the key", commandW, keyDown(6, QStringLiteral("w"), Flag::Command), true},
        {"Command-Left with Function", commandLeft, keyDown(123, QChar(0xF702), Flag::Command | Flag::Function), true},
        {"Command-Left without Function", commandLeft, keyDown(123, QChar(0xF702), Flag::Command), true},
        {"Command-Right", commandLeft, keyDown(124, QChar(0xF703), Flag::Command | Flag::Function), false},
        {"Command-F", commandF, keyDown(3, QStringLiteral("f"), Flag::Command), true},
        {"Command-F with Function", commandF, keyDown(3, QStringLiteral("f"), Flag::Command | Flag::Function), false},
        {"key code on another layout", commandF, keyDown(3, QStringLiteral("u"), Flag::Command), true},
        {"another key typing f", commandF, keyDown(9, QStringLiteral("f"), Flag::Command), false},
        {"canonically equivalent characters", optionEAcute, keyDown(14, e, Flag::Option), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shortcut.validateEvent(c.event), c.accepted) << c.name;
}

TEST(Shortcut, ValidatesTranslatedQtKeyEvents)
{
    const Shortcut commandW(QStringLiteral("w"), true, false, false, false, false);
    auto qtKey = [](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        return platform::KeyMap::keyEvent(QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    };
    // KeyMap turns Qt's Control modifier into Command, and Meta into something else. The text here
    // is the control character 0x17, so the w has to come from the key and not from the text.
    EXPECT_TRUE(commandW.validateEvent(qtKey(Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"))));
    EXPECT_FALSE(commandW.validateEvent(qtKey(Qt::Key_W, Qt::MetaModifier, QStringLiteral("w"))));
    // Shift is still seen when Qt supplies no text.
    EXPECT_FALSE(commandW.validateEvent(qtKey(Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, QString())));

    const Shortcut escape(Key::Escape, false, false, false, false, false);
    EXPECT_TRUE(escape.validateEvent(qtKey(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"))));
    const Shortcut commandUp(Key::Up, true, false, false, false, false);
    EXPECT_TRUE(commandUp.validateEvent(qtKey(Qt::Key_Up, Qt::ControlModifier, QString())));
}

TEST(Shortcut, EqualityNeedsTheSameKindKeyAndFlags)
{
    const Shortcut one(1, true, false, false, false, false);
    EXPECT_EQ(one, Shortcut(1, true, false, false, false, false));
    EXPECT_NE(one, Shortcut(2, true, false, false, false, false));
    EXPECT_NE(one, Shortcut(1, true, false, false, false, true));
    EXPECT_NE(Shortcut(QStringLiteral("a"), true, false, false, false, false),
        Shortcut(QStringLiteral("b"), true, false, false, false, false));
    EXPECT_NE(
        Shortcut(QStringLiteral("s"), true, false, false, false, false), Shortcut(1, true, false, false, false, false))
        << "a character and a key code differ even for the same key";
    // A named key is its key code: Key::Return has the raw value 36, so both forms are the same
    // kind and compare equal.
    EXPECT_EQ(
        Shortcut(Key::Return, false, false, false, false, false), Shortcut(36, false, false, false, false, false));
}

TEST(Shortcut, KeysFromRawValues)
{
    EXPECT_EQ(keyFromRawValue(36), Key::Return);
    EXPECT_EQ(keyFromRawValue(33), Key::LeftSquareBracket);
    // A number without a named key gives no value, so callers must check the result before using
    // it.
    EXPECT_FALSE(keyFromRawValue(0));
}

TEST(Shortcut, ChordsDropTheFunctionFlagOnlyWhereTheKeyCarriesIt)
{
    // Arrow and function keys carry the Function flag themselves, so their chords leave it out. A
    // shortcut made from a character keeps it, as the k below shows.
    EXPECT_EQ(Shortcut(Key::Left, true, true, false, false, false).keyChord().modifierFlags, Flag::Command);
    EXPECT_EQ(Shortcut(122, false, true, false, true, false).keyChord().modifierFlags, Flag::Option); // F1
    EXPECT_EQ(Shortcut(QStringLiteral("k"), true, true, false, false, false).keyChord().modifierFlags,
        Flag::Command | Flag::Function);
    // A chord from a character has no key code, and each requested modifier appears in its flags.
    const platform::KeyChord chord = Shortcut(QStringLiteral("k"), true, false, true, true, true).keyChord();
    EXPECT_EQ(chord.character, QStringLiteral("k"));
    EXPECT_FALSE(chord.keyCode);
    EXPECT_EQ(chord.modifierFlags, Flag::Command | Flag::Control | Flag::Option | Flag::Shift);
}
