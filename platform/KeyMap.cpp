/*
 * Translates keys and modifiers between virtual key codes, evdev scan codes, Qt values, characters
 * and X11 masks. Two constant tables hold the pairs, and the functions scan them, so supporting
 * another key means adding a row. keyEvent() brings the parts together: it finds the row for a Qt
 * event, by scan code first and by Qt key otherwise, then fills in the key code, flags and
 * characters. No mutable state is kept, and a key lookup without a match returns nullopt.
 */
#include "platform/KeyMap.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace platform::KeyMap {

namespace {

// The original platform's characters for keys that type nothing printable.
constexpr char32_t upArrow = 0xF700, downArrow = 0xF701, leftArrow = 0xF702, rightArrow = 0xF703;
// The function-key characters are consecutive, so n, counted from 1, is an offset: fKey(5) is
// 0xF704 + 5 - 1 = 0xF708.
constexpr char32_t fKey(int n)
{
    return char32_t(0xF704 + n - 1);
}
constexpr char32_t homeKey = 0xF729, endKey = 0xF72B, pageUpKey = 0xF72C, pageDownKey = 0xF72D,
                   forwardDeleteKey = 0xF728, helpKey = 0xF746;

// keyCode, evdev, Qt key, character, shifted, carries Function, keypad
// clang-format off
constexpr std::array keyTable{
    Key{0, 30, Qt::Key_A, U'a', U'A', false, false},
    Key{1, 31, Qt::Key_S, U's', U'S', false, false},
    Key{2, 32, Qt::Key_D, U'd', U'D', false, false},
    Key{3, 33, Qt::Key_F, U'f', U'F', false, false},
    Key{4, 35, Qt::Key_H, U'h', U'H', false, false},
    Key{5, 34, Qt::Key_G, U'g', U'G', false, false},
    Key{6, 44, Qt::Key_Z, U'z', U'Z', false, false},
    Key{7, 45, Qt::Key_X, U'x', U'X', false, false},
    Key{8, 46, Qt::Key_C, U'c', U'C', false, false},
    Key{9, 47, Qt::Key_V, U'v', U'V', false, false},
    Key{11, 48, Qt::Key_B, U'b', U'B', false, false},
    Key{12, 16, Qt::Key_Q, U'q', U'Q', false, false},
    Key{13, 17, Qt::Key_W, U'w', U'W', false, false},
    Key{14, 18, Qt::Key_E, U'e', U'E', false, false},
    Key{15, 19, Qt::Key_R, U'r', U'R', false, false},
    Key{16, 21, Qt::Key_Y, U'y', U'Y', false, false},
    Key{17, 20, Qt::Key_T, U't', U'T', false, false},
    Key{18, 2, Qt::Key_1, U'1', U'!', false, false},
    Key{19, 3, Qt::Key_2, U'2', U'@', false, false},
    Key{20, 4, Qt::Key_3, U'3', U'#', false, false},
    Key{21, 5, Qt::Key_4, U'4', U'$', false, false},
    Key{22, 7, Qt::Key_6, U'6', U'^', false, false},
    Key{23, 6, Qt::Key_5, U'5', U'%', false, false},
    Key{24, 13, Qt::Key_Equal, U'=', U'+', false, false},
    Key{25, 10, Qt::Key_9, U'9', U'(', false, false},
    Key{26, 8, Qt::Key_7, U'7', U'&', false, false},
    Key{27, 12, Qt::Key_Minus, U'-', U'_', false, false},
    Key{28, 9, Qt::Key_8, U'8', U'*', false, false},
    Key{29, 11, Qt::Key_0, U'0', U')', false, false},
    Key{30, 27, Qt::Key_BracketRight, U']', U'}', false, false},
    Key{31, 24, Qt::Key_O, U'o', U'O', false, false},
    Key{32, 22, Qt::Key_U, U'u', U'U', false, false},
    Key{33, 26, Qt::Key_BracketLeft, U'[', U'{', false, false},
    Key{34, 23, Qt::Key_I, U'i', U'I', false, false},
    Key{35, 25, Qt::Key_P, U'p', U'P', false, false},
    Key{36, 28, Qt::Key_Return, U'\r', 0, false, false},
    Key{37, 38, Qt::Key_L, U'l', U'L', false, false},
    Key{38, 36, Qt::Key_J, U'j', U'J', false, false},
    Key{39, 40, Qt::Key_Apostrophe, U'\'', U'"', false, false},
    Key{40, 37, Qt::Key_K, U'k', U'K', false, false},
    Key{41, 39, Qt::Key_Semicolon, U';', U':', false, false},
    Key{42, 43, Qt::Key_Backslash, U'\\', U'|', false, false},
    Key{43, 51, Qt::Key_Comma, U',', U'<', false, false},
    Key{44, 53, Qt::Key_Slash, U'/', U'?', false, false},
    Key{45, 49, Qt::Key_N, U'n', U'N', false, false},
    Key{46, 50, Qt::Key_M, U'm', U'M', false, false},
    Key{47, 52, Qt::Key_Period, U'.', U'>', false, false},
    Key{48, 15, Qt::Key_Tab, U'\t', 0, false, false},
    Key{49, 57, Qt::Key_Space, U' ', 0, false, false},
    Key{50, 41, Qt::Key_QuoteLeft, U'`', U'~', false, false},
    Key{51, 14, Qt::Key_Backspace, U'\x7f', 0, false, false},
    Key{53, 1, Qt::Key_Escape, U'\x1b', 0, false, false},
    Key{65, 83, Qt::Key_Period, U'.', 0, false, true},
    Key{67, 55, Qt::Key_Asterisk, U'*', 0, false, true},
    Key{69, 78, Qt::Key_Plus, U'+', 0, false, true},
    Key{75, 98, Qt::Key_Slash, U'/', 0, false, true},
    Key{76, 96, Qt::Key_Enter, U'\x03', 0, false, true},
    Key{78, 74, Qt::Key_Minus, U'-', 0, false, true},
    Key{81, 117, Qt::Key_Equal, U'=', 0, false, true},
    Key{82, 82, Qt::Key_0, U'0', 0, false, true},
    Key{83, 79, Qt::Key_1, U'1', 0, false, true},
    Key{84, 80, Qt::Key_2, U'2', 0, false, true},
    Key{85, 81, Qt::Key_3, U'3', 0, false, true},
    Key{86, 75, Qt::Key_4, U'4', 0, false, true},
    Key{87, 76, Qt::Key_5, U'5', 0, false, true},
    Key{88, 77, Qt::Key_6, U'6', 0, false, true},
    Key{89, 71, Qt::Key_7, U'7', 0, false, true},
    Key{91, 72, Qt::Key_8, U'8', 0, false, true},
    Key{92, 73, Qt::Key_9, U'9', 0, false, true},
    Key{96, 63, Qt::Key_F5, fKey(5), 0, true, false},
    Key{97, 64, Qt::Key_F6, fKey(6), 0, true, false},
    Key{98, 65, Qt::Key_F7, fKey(7), 0, true, false},
    Key{99, 61, Qt::Key_F3, fKey(3), 0, true, false},
    Key{100, 66, Qt::Key_F8, fKey(8), 0, true, false},
    Key{101, 67, Qt::Key_F9, fKey(9), 0, true, false},
    Key{103, 87, Qt::Key_F11, fKey(11), 0, true, false},
    Key{105, 183, Qt::Key_F13, fKey(13), 0, true, false},
    Key{106, 186, Qt::Key_F16, fKey(16), 0, true, false},
    Key{107, 184, Qt::Key_F14, fKey(14), 0, true, false},
    Key{109, 68, Qt::Key_F10, fKey(10), 0, true, false},
    Key{111, 88, Qt::Key_F12, fKey(12), 0, true, false},
    Key{113, 185, Qt::Key_F15, fKey(15), 0, true, false},
    Key{114, 138, Qt::Key_Help, helpKey, 0, true, false},
    Key{115, 102, Qt::Key_Home, homeKey, 0, true, false},
    Key{116, 104, Qt::Key_PageUp, pageUpKey, 0, true, false},
    Key{117, 111, Qt::Key_Delete, forwardDeleteKey, 0, true, false},
    Key{118, 62, Qt::Key_F4, fKey(4), 0, true, false},
    Key{119, 107, Qt::Key_End, endKey, 0, true, false},
    Key{120, 60, Qt::Key_F2, fKey(2), 0, true, false},
    Key{121, 109, Qt::Key_PageDown, pageDownKey, 0, true, false},
    Key{122, 59, Qt::Key_F1, fKey(1), 0, true, false},
    Key{123, 105, Qt::Key_Left, leftArrow, 0, true, false},
    Key{124, 106, Qt::Key_Right, rightArrow, 0, true, false},
    Key{125, 108, Qt::Key_Down, downArrow, 0, true, false},
    Key{126, 103, Qt::Key_Up, upArrow, 0, true, false},
};
// clang-format on

// X11: ShiftMask 1, ControlMask 4, Mod1Mask (Alt) 8, Mod4Mask (Super) 64.
constexpr std::array modifierTable {
    Modifier {ModifierFlag::Shift, Qt::ShiftModifier, 1},
    Modifier {ModifierFlag::Command, Qt::ControlModifier, 4},
    Modifier {ModifierFlag::Option, Qt::AltModifier, 8},
    Modifier {ModifierFlag::Control, Qt::MetaModifier, 64},
};

// Returns a copy of the first matching row. Main and keypad rows share some Qt keys and
// characters, so a predicate on those must also test isKeypad.
template<typename Predicate>
std::optional<Key> find(Predicate predicate)
{
    for (const Key &key : keyTable) {
        if (predicate(key))
            return key;
    }
    return std::nullopt;
}

QString textOf(char32_t character)
{
    // 0 in the table means no character; without this test it would become a string holding one
    // null character.
    if (character == 0)
        return {};
    return QString::fromUcs4(&character, 1);
}

bool platformHasScanCodes()
{
    const QString name = QGuiApplication::platformName();
    // The prefix also takes names such as wayland-egl. Elsewhere, offscreen for one, keyEvent()
    // goes by the Qt key.
    return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
}

} // namespace

std::span<const Key> keys()
{
    return keyTable;
}

std::span<const Modifier> modifiers()
{
    return modifierTable;
}

std::optional<Key> keyForKeyCode(int keyCode)
{
    // Code 0 is a real key, A, so only nullopt marks a code without a row, such as 10.
    return find([keyCode](const Key &key) { return key.keyCode == keyCode; });
}

std::optional<Key> keyForEvdevCode(int evdevCode)
{
    return find([evdevCode](const Key &key) { return key.evdevCode == evdevCode; });
}

std::optional<Key> keyForCharacter(char32_t character)
{
    // Rows that type nothing else with Shift store 0 in shifted, so a search for 0 would find the
    // first of them, Return.
    if (character == 0)
        return std::nullopt;
    // Keypad rows are left out so that a character leads to the main key: '1' gives key code 18,
    // not 83. Both 'a' and 'A' give key code 0, so the result does not tell whether Shift is
    // needed.
    return find([character](const Key &key) {
        return !key.isKeypad && (key.character == character || key.shifted == character);
    });
}

std::optional<Key> keyForQtKey(int qtKey, bool keypad)
{
    // The exact match goes first because the keypad flag separates twins: Qt::Key_1 gives key code
    // 83 with the flag and 18 without it.
    if (auto key = find([&](const Key &k) { return k.qtKey == qtKey && k.isKeypad == keypad; }))
        return key;
    // The keypad's arrows and navigation keys (Num Lock off) carry the keypad flag but have
    // no keypad entry of their own: they are the main keys.
    if (keypad) {
        if (auto key = find([&](const Key &k) { return k.qtKey == qtKey && !k.isKeypad; }))
            return key;
    }
    // In this range Qt's key codes equal ASCII. Qt::Key_Exclam is 0x21, '!', which
    // keyForCharacter() finds in the shifted column of key code 18.
    if (qtKey >= 0x20 && qtKey < 0x7f) // a shifted symbol such as Qt::Key_Exclam
        return keyForCharacter(char32_t(QChar(qtKey).toLower().unicode()));
    return std::nullopt;
}

quint64 modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint64 flags = 0;
    for (const Modifier &modifier : modifierTable) {
        if (modifiers.testFlag(modifier.qt))
            flags |= modifier.flag;
    }
    // The keypad flag has no row in the modifier table, so it is carried over separately, here and
    // in qtModifiers().
    if (modifiers.testFlag(Qt::KeypadModifier))
        flags |= ModifierFlag::NumericPad;
    return flags;
}

// The inverse of modifierFlags(). Function and CapsLock have no counterpart among Qt's modifiers
// and are dropped, so a round trip loses them.
Qt::KeyboardModifiers qtModifiers(quint64 modifierFlags)
{
    Qt::KeyboardModifiers result;
    for (const Modifier &modifier : modifierTable) {
        if (modifierFlags & modifier.flag)
            result |= modifier.qt;
    }
    if (modifierFlags & ModifierFlag::NumericPad)
        result |= Qt::KeypadModifier;
    return result;
}

std::optional<quint16> x11Mask(quint64 modifierFlags)
{
    // nullopt differs from an empty mask: flags of 0 give a mask of 0, which means no modifiers at
    // all.
    if (modifierFlags & ModifierFlag::Function)
        return std::nullopt;
    quint16 mask = 0;
    // Command with Shift gives 4 | 1 = 5. Flags without a row, such as CapsLock and NumericPad,
    // add nothing.
    for (const Modifier &modifier : modifierTable) {
        if (modifierFlags & modifier.flag)
            mask |= modifier.x11Mask;
    }
    return mask;
}

quint64 modifierFlagsFromX11(quint16 state)
{
    quint64 flags = 0;
    // Bits without a row are skipped, so Num Lock, usually 16, does not disturb the result: a
    // state of 21 (16 + 4 + 1) gives Command and Shift.
    for (const Modifier &modifier : modifierTable) {
        if (state & modifier.x11Mask)
            flags |= modifier.flag;
    }
    // Caps Lock is reported here although x11Mask() leaves it out, so the two are not exact
    // inverses.
    if (state & 2) // LockMask
        flags |= ModifierFlag::CapsLock;
    return flags;
}

Event keyEvent(const QKeyEvent &event)
{
    Event result;
    switch (event.type()) {
    case QEvent::KeyRelease:
        result.type = EventType::KeyUp;
        break;
    default:
        result.type = EventType::KeyDown;
        break;
    }
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    std::optional<Key> key;
    // A native code of 38 becomes evdev 30, the A key. The test for more than 8 passes over events
    // without a scan code, which report 0, and keeps the result positive.
    if (platformHasScanCodes() && event.nativeScanCode() > 8)
        key = keyForEvdevCode(int(event.nativeScanCode()) - 8);
    if (!key)
        key = keyForQtKey(event.key(), keypad);

    // This must come before the Function flag is added below, because the assignment would wipe
    // it.
    result.modifierFlags = modifierFlags(event.modifiers());
    result.characters = event.text();
    result.isARepeat = event.isAutoRepeat();
    const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
    if (key) {
        result.keyCode = key->keyCode;
        if (key->carriesFunction)
            result.modifierFlags |= ModifierFlag::Function;
    }
    // The layout decides what a printable key types, and Qt's key names it even when Ctrl
    // turned the text into a control character.
    const int qtKey = event.key();
    // From 0x20 to 0xff Qt's key codes equal Latin-1, with letters in upper case. Ctrl+C has the
    // text 0x03 but the key 0x43, so it gives 'c', or 'C' with Shift. Symbols have no case: '!'
    // stays '!'.
    if (qtKey >= 0x20 && qtKey <= 0xff) {
        const QChar character(qtKey);
        result.charactersIgnoringModifiers = shift ? character.toUpper() : character.toLower();
    } else if (key) {
        // Return, Tab and the arrows have Qt codes above that range and take their character from
        // the table. Where shifted is 0, Shift changes nothing, so Shift+Return still gives a
        // carriage return.
        result.charactersIgnoringModifiers = textOf(shift && key->shifted ? key->shifted : key->character);
    } else {
        result.charactersIgnoringModifiers = event.text();
    }
    return result;
}

} // namespace platform::KeyMap
