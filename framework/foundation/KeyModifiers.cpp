/*
 * Corrects an event's reported modifiers by the key that caused it, found through a key-to-flag
 * lookup.
 */
#include "framework/foundation/KeyModifiers.h"

#include <QEvent>
#include <QKeyEvent>

namespace {

Qt::KeyboardModifier modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_AltGr:
        return Qt::GroupSwitchModifier;
    default:
        return Qt::NoModifier;
    }
}

} // namespace

Qt::KeyboardModifiers heldModifiersAfter(const QKeyEvent &event)
{
    Qt::KeyboardModifiers held = event.modifiers();
    // Shift pressed with Control reported gives Control and Shift; any event type other than
    // KeyPress clears the key's own flag.
    if (const Qt::KeyboardModifier own = modifierOfKey(event.key()); own != Qt::NoModifier)
        held.setFlag(own, event.type() == QEvent::KeyPress);
    return held;
}
