#pragma once

#include <Qt>

class QKeyEvent;

// The modifier keys held once this key event has happened. A modifier key's own press or
// release may or may not count itself among the event's modifiers (X11 reports the state
// before the event), so the key itself is added on a press and taken away on a release.
Qt::KeyboardModifiers heldModifiersAfter(const QKeyEvent &event);
