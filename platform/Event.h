#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWindow>

namespace platform {

// The kinds of input event the observers and shortcuts work with. The values are the
// original platform's event type numbers, so that masks built from them keep their bits.
enum class EventType : int {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

using EventMask = quint64;

constexpr EventMask eventMask(EventType type)
{
    return EventMask(1) << int(type);
}

// Modifier flags with the original platform's bits (Shift 17, Control 18, Option 19,
// Command 20, Function 23). How the keys of a PC keyboard map onto them is in KeyMap.h.
namespace ModifierFlag {
constexpr quint64 CapsLock = quint64(1) << 16;
constexpr quint64 Shift = quint64(1) << 17;
constexpr quint64 Control = quint64(1) << 18;
constexpr quint64 Option = quint64(1) << 19;
constexpr quint64 Command = quint64(1) << 20;
constexpr quint64 NumericPad = quint64(1) << 21;
constexpr quint64 Help = quint64(1) << 22;
constexpr quint64 Function = quint64(1) << 23;
} // namespace ModifierFlag

// One input event, as the observers see it.
struct Event
{
    EventType type = EventType::KeyDown;
    quint64 modifierFlags = 0;
    // The window of this application that the event went to; null for an event that
    // happened outside the application.
    QPointer<QWindow> window;
    // Mouse events: the location in the window (logical pixels); screen coordinates when
    // there is no window.
    QPointF locationInWindow;
    // Key events: the text typed, the text of the key with Shift alone applied, and the
    // key's code (the original platform's virtual key code; -1 for a key it has none for).
    QString characters;
    QString charactersIgnoringModifiers;
    int keyCode = -1;
    bool isARepeat = false;
    // Scroll events: the scrolled distance (points; positive is up and to the left).
    double scrollingDeltaX = 0;
    double scrollingDeltaY = 0;
};

} // namespace platform
