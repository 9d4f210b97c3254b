/*
 * Describes a key press as a character or a key code plus five modifiers, matches it against
 * events and turns it into a platform key chord. Modifiers must agree exactly, present or absent.
 * Function is the exception: matching ignores it for arrow keys, and the chord omits it for keys
 * whose map entry already carries it.
 */
#include "framework/foundation/Shortcut.h"

#include "platform/KeyMap.h"

#include <array>

namespace {

bool isArrowKey(int keyCode)
{
    return keyCode == int(Key::Up) || keyCode == int(Key::Down) || keyCode == int(Key::Left)
        || keyCode == int(Key::Right);
}

bool sameText(const QString &a, const QString &b)
{
    // Normalizing makes an accented letter stored as one code point equal to the same letter
    // followed by a combining accent. Case still matters.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace

std::optional<Key> keyFromRawValue(int rawValue)
{
    // A key missing from this list is reported as none, so a new enumerator has to be added here
    // too.
    static constexpr std::array all {Key::Return, Key::Escape, Key::Up, Key::Down, Key::Left, Key::Right,
        Key::Backspace, Key::Space, Key::LeftSquareBracket, Key::RightSquareBracket, Key::Tab};
    for (Key key : all) {
        if (int(key) == rawValue)
            return key;
    }
    return std::nullopt;
}

Shortcut::Shortcut(Key key, bool cmd, bool fn, bool ctrl, bool alt, bool shift)
    : Shortcut(int(key), cmd, fn, ctrl, alt, shift)
{ }

Shortcut::Shortcut(const QString &character, bool cmd, bool fn, bool ctrl, bool alt, bool shift)
    : cmd(cmd)
    , fn(fn)
    , ctrl(ctrl)
    , alt(alt)
    , shift(shift)
    , character(character)
{ }

Shortcut::Shortcut(int keyCode, bool cmd, bool fn, bool ctrl, bool alt, bool shift)
    : cmd(cmd)
    , fn(fn)
    , ctrl(ctrl)
    , alt(alt)
    , shift(shift)
    , keyCode(keyCode)
{ }

bool Shortcut::validateEvent(const platform::Event &event) const
{
    namespace Flag = platform::ModifierFlag;
    const quint64 flags = event.modifierFlags;
    // A modifier that is not required must be absent: Command+Shift+K does not match a shortcut
    // for Command+K.
    auto matches = [flags](quint64 flag, bool required) { return bool(flags & flag) == required; };
    if (!matches(Flag::Command, cmd))
        return false;
    if (!isArrowKey(event.keyCode) && !matches(Flag::Function, fn))
        return false;
    if (!matches(Flag::Control, ctrl) || !matches(Flag::Option, alt) || !matches(Flag::Shift, shift))
        return false;
    if (character && sameText(*character, event.charactersIgnoringModifiers))
        return true;
    // The optional is tested apart from its value, so key code 0 can match while an unset code
    // cannot.
    return keyCode && *keyCode == event.keyCode;
}

bool Shortcut::operator==(const Shortcut &other) const
{
    if (cmd != other.cmd || fn != other.fn || ctrl != other.ctrl || alt != other.alt || shift != other.shift)
        return false;
    // Once this passes, both characters are set or both unset, which makes the dereference of the
    // other one below valid.
    if (character.has_value() != other.character.has_value() || keyCode != other.keyCode)
        return false;
    return !character || sameText(*character, *other.character);
}

platform::KeyChord Shortcut::keyChord() const
{
    namespace Flag = platform::ModifierFlag;
    platform::KeyChord chord;
    chord.keyCode = keyCode;
    if (character)
        chord.character = *character;
    quint64 flags = 0;
    flags |= cmd ? Flag::Command : 0;
    flags |= ctrl ? Flag::Control : 0;
    flags |= alt ? Flag::Option : 0;
    flags |= shift ? Flag::Shift : 0;
    // The key code takes precedence for the lookup; a character is used only when it is a single
    // UTF-16 unit. When no key is found, the Function flag is kept.
    if (fn) {
        std::optional<platform::KeyMap::Key> key;
        if (keyCode)
            key = platform::KeyMap::keyForKeyCode(*keyCode);
        else if (character && character->size() == 1)
            key = platform::KeyMap::keyForCharacter(character->at(0).unicode());
        if (!key || !key->carriesFunction)
            flags |= Flag::Function;
    }
    chord.modifierFlags = flags;
    return chord;
}
