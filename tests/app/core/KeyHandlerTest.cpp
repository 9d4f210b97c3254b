/*
 * Pins down how key codes and key events turn into the handler's keys. The first two tests go by
 * key code, in both directions and for codes that must stay outside the table; the last goes by Qt
 * key and modifiers and ends with an event that has no key.
 */
#include "app/core/KeyHandler.h"

#include "platform/Event.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using Key = KeyHandler::Key;

TEST(KeyHandler, EveryKeyOfTheTableHasItsValue)
{
    struct Case
    {
        quint16 code;
        int value;
    };
    // clang-format off
    const std::vector<Case> table {
        {126, 0}, {125, 1}, {124, 2}, {123, 3}, // arrows
        {53, 4}, {51, 5}, {36, 6}, // escape, delete, return
        {9, 7}, {15, 8}, {14, 9}, {13, 10}, {2, 11}, {45, 12}, // V R E W D N
        {49, 13}, {48, 14}, // space, tab
        {18, 15}, {19, 16}, {20, 17}, {21, 18}, {23, 19}, {22, 20}, {26, 21}, {28, 22}, {25, 23},
        {83, 24}, {84, 25}, {85, 26}, {86, 27}, {87, 28}, {88, 29}, {89, 30}, {91, 31}, {92, 32},
    };
    // clang-format on
    for (const Case &c : table) {
        // Checked both ways, so two codes can't share a value unnoticed. The codes don't rise with
        // the values: 23 gives 19, but 22 gives 20.
        EXPECT_EQ(int(KeyHandler::key(c.code)), c.value) << "key code " << c.code;
        EXPECT_EQ(KeyHandler::keyCode(Key(c.value)), c.code) << "value " << c.value;
    }
    // Other stands for many codes, so there is no single one to give back.
    EXPECT_EQ(KeyHandler::keyCode(Key::Other), std::nullopt);
}

TEST(KeyHandler, KeysOutsideTheTableAreOther)
{
    struct Case
    {
        const char *name;
        quint16 code;
    };
    // Code 90 lies between 89 and 91, which are both in the table, so a plain range check would
    // wrongly take it. Code 127 is one past the largest entry, 126.
    const std::vector<Case> cases {
        {"A", 0},
        {"S", 1},
        {"F1", 122},
        {"Home", 115},
        {"keypad 0", 82},
        {"keypad 7 and 8 gap", 90},
        {"main 0", 29},
        {"enter of the keypad", 76},
        {"above the range", 127},
        {"largest code", 0xffff},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KeyHandler::key(c.code), Key::Other) << c.name;
}

TEST(KeyHandler, KeyEventsTellTheMainDigitsFromTheKeypad)
{
    struct Case
    {
        const char *name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        Key expected;
    };
    // The two rows for 5 differ only in KeypadModifier. With Shift held, Qt may report the
    // character typed instead of the digit, so Key_Exclam has to lead back to Digit1. Backspace is
    // the key called Delete here.
    const std::vector<Case> cases {
        {"5", Qt::Key_5, Qt::NoModifier, Key::Digit5},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, Key::Keypad5},
        {"keypad 9", Qt::Key_9, Qt::KeypadModifier, Key::Keypad9},
        {"shifted 1", Qt::Key_Exclam, Qt::ShiftModifier, Key::Digit1},
        {"escape", Qt::Key_Escape, Qt::NoModifier, Key::Escape},
        {"backspace", Qt::Key_Backspace, Qt::NoModifier, Key::Delete},
        {"return", Qt::Key_Return, Qt::NoModifier, Key::Return},
        {"command-V", Qt::Key_V, Qt::ControlModifier, Key::V},
        {"up", Qt::Key_Up, Qt::NoModifier, Key::Up},
        {"F1", Qt::Key_F1, Qt::NoModifier, Key::Other},
        {"Home", Qt::Key_Home, Qt::NoModifier, Key::Other},
        {"A", Qt::Key_A, Qt::NoModifier, Key::Other},
    };
    for (const Case &c : cases) {
        // Made without native key codes, so only the Qt key and the modifiers can decide.
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
        EXPECT_EQ(KeyHandler::key(event), c.expected) << c.name;
    }

    platform::Event noKey;
    noKey.type = platform::EventType::LeftMouseDown;
    EXPECT_EQ(KeyHandler::key(noKey), Key::Other) << "an event without a key code";
}
