#pragma once

#include <QtGlobal>

#include <optional>

class QKeyEvent;

namespace platform {
struct Event;
}

// The application's own names for the keys its keyboard handlers act on.
//
// Keys are identified by the virtual key codes the events carry (the positions of the
// keys, see platform/KeyMap.h), so a handler means the same key on every layout and tells
// the digits of the main keyboard from those of the keypad.
class KeyHandler
{
public:
    // The values are numbered in this order; every key not listed is Other.
    enum class Key {
        Up,
        Down,
        Right,
        Left,
        Escape,
        Delete, // backspace
        Return,
        V,
        R,
        E,
        W,
        D,
        N,
        Space,
        Tab,
        Digit1,
        Digit2,
        Digit3,
        Digit4,
        Digit5,
        Digit6,
        Digit7,
        Digit8,
        Digit9,
        Keypad1,
        Keypad2,
        Keypad3,
        Keypad4,
        Keypad5,
        Keypad6,
        Keypad7,
        Keypad8,
        Keypad9,
        Other,
    };

    static Key key(quint16 keyCode);
    // The key of an event as the event monitors deliver it; Other for an event without a key.
    static Key key(const platform::Event &event);
    static Key key(const QKeyEvent &event);

    // The virtual key code of a key value: none for Other.
    static std::optional<quint16> keyCode(Key key);
};
