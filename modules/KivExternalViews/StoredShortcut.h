#pragma once

#include "framework/foundation/Shortcut.h"

#include <QByteArray>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {
class UserDefaults;
}

namespace KivExternalViews {

// A recorded shortcut as settings keep it: the design's virtual key code (-1 for no key)
// and its modifier flags (Shift 0x20000, Control 0x40000, Option 0x80000, Command
// 0x100000). Kept in a setting as the keyed archive of a map with "keyCode" and
// "modifierFlags", the form the program's global shortcut binder reads.
struct StoredShortcut
{
    static constexpr quint64 modifierMask = 0x1E0000;

    int keyCode = -1;
    quint64 modifierFlags = 0;

    // Only the four modifiers of the mask are kept.
    static StoredShortcut make(int keyCode, quint64 modifierFlags);

    // One symbol per modifier, in the order ⌃ ⌥ ⇧ ⌘.
    QString modifierFlagsText() const;
    // What the key cap shows: the key's character in capitals, or its name; none for no key.
    std::optional<QString> keyText() const;
    // The modifiers by the names of their keys here, in the order this desktop writes them
    // (Ctrl, Alt, Shift, Super).
    QStringList modifierKeyNames() const;
    // Those names and the key, joined by "+" ("Ctrl+Alt+K"): what a screen reader says and a
    // person reads, where the symbols mean nothing.
    QString readableText() const;
    // The foundation's shortcut of the same key and modifiers.
    Shortcut shortcut() const;

    bool operator==(const StoredShortcut &) const = default;
};

QByteArray archivedShortcutData(int keyCode, quint64 modifierFlags);
std::optional<StoredShortcut> shortcutFromArchivedData(const QByteArray &data);
// The shortcut kept under the key; none without one, or for data that is not one.
std::optional<StoredShortcut> storedShortcut(const QString &key, platform::UserDefaults *store = nullptr);

// The keys and modifiers of the stored shortcut as the application's own key shortcut
// (Command is Ctrl, Option Alt, Control Meta, Shift); none without a stored shortcut or
// for a key that has no text.
std::optional<QKeySequence> keyboardShortcut(const QString &key, platform::UserDefaults *store = nullptr);

// The stored shortcut's modifier symbols followed by its key's text; none without one.
std::optional<QString> shortcutText(const QString &key, platform::UserDefaults *store = nullptr);

} // namespace KivExternalViews
