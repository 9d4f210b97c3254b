#pragma once

#include "platform/Event.h"
#include "platform/GlobalKeyGrab.h"

#include <QString>

#include <optional>

// The special keys that type nothing printable, by their virtual key code.
enum class Key : int {
    Return = 36,
    Escape = 53,
    Up = 126,
    Down = 125,
    Left = 123,
    Right = 124,
    Backspace = 51,
    Space = 49,
    LeftSquareBracket = 33,
    RightSquareBracket = 30,
    Tab = 48,
};

// The key of a raw value; none for any other value.
std::optional<Key> keyFromRawValue(int rawValue);

// A keyboard shortcut: five modifier flags and either the characters a key types or the
// key's code. A flag that is false means the modifier must not be held.
class Shortcut
{
public:
    Shortcut(Key key, bool cmd, bool fn, bool ctrl, bool alt, bool shift);
    Shortcut(const QString &character, bool cmd, bool fn, bool ctrl, bool alt, bool shift);
    Shortcut(int keyCode, bool cmd, bool fn, bool ctrl, bool alt, bool shift);

    bool cmd = false;
    bool fn = false;
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    std::optional<QString> character;
    std::optional<int> keyCode;

    // Whether the key event is this shortcut: every flag as required (Function is not
    // looked at for the arrow keys, whose events always carry it), then the characters
    // the key types without modifiers, else the key code.
    bool validateEvent(const platform::Event &event) const;

    bool operator==(const Shortcut &other) const;

    // The key and modifiers to grab for this shortcut. Function is dropped for the keys
    // whose events carry it anyway; a shortcut that asks for Function with any other key
    // cannot be grabbed (no such modifier key here), and keeps the flag so that grabbing fails.
    platform::KeyChord keyChord() const;
};
