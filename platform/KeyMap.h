#pragma once

#include "platform/Event.h"

#include <Qt>

#include <optional>
#include <span>

class QKeyEvent;

namespace platform {

// The one table between the keys of the design (the original platform's virtual key codes
// and modifier flags) and the keys of this desktop (evdev scan codes, Qt keys, X11
// modifier masks). Key codes name positions on the keyboard, as the original's do, so a
// shortcut recorded by key code means the same key on every layout.
//
// Modifiers: Command is Ctrl, Option is Alt, Control is Meta (the Super key). Function
// has no key of its own here; like the original platform, events of the arrow, function
// and navigation keys carry it.
namespace KeyMap {

struct Key
{
    int keyCode; // the original platform's virtual key code
    int evdevCode; // Linux input scan code (X11 and Wayland keycodes are this + 8)
    int qtKey; // Qt::Key
    char32_t character; // what the key types on a US layout, or the original's function-key character
    char32_t shifted; // the same with Shift, 0 when it types nothing else
    bool carriesFunction; // events of this key carry the Function flag
    bool isKeypad; // a key of the numeric pad
};

struct Modifier
{
    quint64 flag; // ModifierFlag
    Qt::KeyboardModifier qt; // Qt's modifier
    quint16 x11Mask; // the X11 modifier mask that is grabbed for it
};

std::span<const Key> keys();
std::span<const Modifier> modifiers();

std::optional<Key> keyForKeyCode(int keyCode);
std::optional<Key> keyForEvdevCode(int evdevCode);
// The key that types the character on a US layout (with or without Shift).
std::optional<Key> keyForCharacter(char32_t character);
std::optional<Key> keyForQtKey(int qtKey, bool keypad);

quint64 modifierFlags(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers qtModifiers(quint64 modifierFlags);
// The X11 mask of the flags; none when a flag cannot be grabbed (Function).
std::optional<quint16> x11Mask(quint64 modifierFlags);
quint64 modifierFlagsFromX11(quint16 state);

// A Qt key event as the observers see it. The key code comes from the scan code where the
// platform gives one (xcb, Wayland), else from the Qt key (synthetic events, offscreen).
Event keyEvent(const QKeyEvent &event);

} // namespace KeyMap
} // namespace platform
