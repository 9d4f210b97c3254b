#pragma once

#include "platform/Event.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// A key with modifiers that is to reach this application while another one is active.
struct KeyChord
{
    // The original platform's virtual key code of the key, or else the character it types
    // (with Shift applied when the flags hold Shift).
    std::optional<int> keyCode;
    QString character;
    quint64 modifierFlags = 0; // ModifierFlag bits
    bool operator==(const KeyChord &) const = default;
};

// Stands in for a global key-down monitor: where the session lets an application grab keys
// (X11), the chords asked for are grabbed on the root window and their presses come back
// as keyPressed events, on the main thread. Presses that go to a window of this application
// are delivered to that window as usual and are not reported here.
//
// Where the session has no way to grab (Wayland, offscreen, no X connection), create()
// answers an implementation that grabs nothing, with one line in the log.
class GlobalKeyGrab : public QObject
{
    Q_OBJECT

public:
    // The implementation for this session.
    static std::unique_ptr<GlobalKeyGrab> create(QObject *parent = nullptr);

    using QObject::QObject;

    virtual bool isAvailable() const = 0;
    // Grabs the chord; false when it cannot be grabbed (no grab in this session, a key the
    // keyboard does not have, a modifier that cannot be grabbed, or another client holds it).
    virtual bool grab(const KeyChord &chord) = 0;
    virtual void ungrab(const KeyChord &chord) = 0;

Q_SIGNALS:
    // A key-down of a grabbed chord, with the key's code, characters and modifier flags.
    void keyPressed(const platform::Event &event);
};

} // namespace platform
