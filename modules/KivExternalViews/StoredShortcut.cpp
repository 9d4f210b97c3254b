/*
 * Turns a recorded shortcut into archived bytes and back, and renders it as symbols, key names or
 * a QKeySequence. archivedShortcutData() produces the bytes but stores nothing itself;
 * storedShortcut() reads a setting and hands its bytes to shortcutFromArchivedData().
 * keyboardShortcut() and shortcutText() both build on that look-up. Malformed data becomes nullopt
 * at the decoding stage, so the rendering methods only deal with a key code and a set of flags.
 */
#include "modules/KivExternalViews/StoredShortcut.h"

#include "modules/KivExternalViews/ModuleResources.h"
#include "platform/Event.h"
#include "platform/KeyMap.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"

#include <QVariantMap>

namespace KivExternalViews {

namespace {

platform::UserDefaults &storeOrStandard(platform::UserDefaults *store)
{
    return store ? *store : platform::UserDefaults::standard();
}

// Both names are part of the stored format: after a rename, shortcuts already saved would fail the
// number check on reading and count as absent.
const QString keyCodeEntry = QStringLiteral("keyCode");
const QString modifierFlagsEntry = QStringLiteral("modifierFlags");

} // namespace

// Bits outside the mask are cut: 0x1A0100 becomes 0x1A0000, which is Option, Shift and Command.
// The key code is taken unchecked.
StoredShortcut StoredShortcut::make(int keyCode, quint64 modifierFlags)
{
    return StoredShortcut {keyCode, modifierFlags & modifierMask};
}

QString StoredShortcut::modifierFlagsText() const
{
    QString text;
    if (modifierFlags & platform::ModifierFlag::Control)
        text += u'\u2303';
    if (modifierFlags & platform::ModifierFlag::Option)
        text += u'\u2325';
    if (modifierFlags & platform::ModifierFlag::Shift)
        text += u'\u21E7';
    if (modifierFlags & platform::ModifierFlag::Command)
        text += u'\u2318';
    return text;
}

std::optional<QString> StoredShortcut::keyText() const
{
    if (keyCode < 0)
        return std::nullopt;
    const std::optional<platform::KeyMap::Key> key = platform::KeyMap::keyForKeyCode(keyCode);
    if (!key)
        return std::nullopt;
    // Printable keys show what they type; the others (Return, arrows, F-keys) their name.
    if (key->character > 0x20 && key->character < 0xE000 && key->character != 0x7F)
        return QString::fromUcs4(&key->character, 1).toUpper();
    // Reached by control codes, space (0x20), 0x7F and characters from 0xE000 up, which would not
    // show as a readable key cap. A key with character 0x6B has already returned "K".
    const QString name = QKeySequence(key->qtKey).toString(QKeySequence::NativeText);
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

QStringList StoredShortcut::modifierKeyNames() const
{
    QStringList names;
    // Command is the Ctrl key, Option Alt and Control Super.
    for (const char16_t symbol : {u'\u2318', u'\u2325', u'\u21E7', u'\u2303'}) {
        // The modifiers are found by searching the symbol text, not by testing the flags, so the
        // symbols listed here must stay the same as those in modifierFlagsText(). A symbol without
        // a key name stands for itself.
        if (modifierFlagsText().contains(QChar(symbol)))
            names.append(modifierKeyName(QString(QChar(symbol))).value_or(QString(QChar(symbol))));
    }
    return names;
}

QString StoredShortcut::readableText() const
{
    // Without key text only the modifier names remain; with neither, the result is an empty
    // string.
    QStringList parts = modifierKeyNames();
    if (const std::optional<QString> key = keyText())
        parts.append(*key);
    return parts.join(u'+');
}

Shortcut StoredShortcut::shortcut() const
{
    return Shortcut(keyCode, modifierFlags & platform::ModifierFlag::Command,
        modifierFlags & platform::ModifierFlag::Function, modifierFlags & platform::ModifierFlag::Control,
        modifierFlags & platform::ModifierFlag::Option, modifierFlags & platform::ModifierFlag::Shift);
}

QByteArray archivedShortcutData(int keyCode, quint64 modifierFlags)
{
    const StoredShortcut shortcut = StoredShortcut::make(keyCode, modifierFlags);
    const QVariantMap map {{keyCodeEntry, shortcut.keyCode}, {modifierFlagsEntry, shortcut.modifierFlags}};
    const std::optional<QByteArray> data = platform::KeyedArchiver::archivedData(map);
    // A map of two numbers always streams.
    Q_ASSERT(data);
    return data.value_or(QByteArray());
}

std::optional<StoredShortcut> shortcutFromArchivedData(const QByteArray &data)
{
    const std::optional<QVariant> root = platform::KeyedArchiver::unarchivedObject(data);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = root->toMap();
    const QVariant code = map.value(keyCodeEntry);
    const QVariant flags = map.value(modifierFlagsEntry);
    // The type is checked because toInt() would also convert a string or a bool. A missing entry
    // is an invalid QVariant and is refused here too.
    const auto isNumber = [](const QVariant &value) {
        return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
            || value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::UInt;
    };
    if (!isNumber(code) || !isNumber(flags))
        return std::nullopt;
    return StoredShortcut {code.toInt(), flags.toULongLong()};
}

std::optional<StoredShortcut> storedShortcut(const QString &key, platform::UserDefaults *store)
{
    const QVariant stored = storeOrStandard(store).value(key);
    // Tested before toByteArray(), which would also turn a string into bytes.
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return shortcutFromArchivedData(stored.toByteArray());
}

// Unlike shortcutText(), this gives nothing when the key has no text, since modifiers alone make
// no usable key sequence.
std::optional<QKeySequence> keyboardShortcut(const QString &key, platform::UserDefaults *store)
{
    const std::optional<StoredShortcut> shortcut = storedShortcut(key, store);
    if (!shortcut)
        return std::nullopt;
    const std::optional<QString> text = shortcut->keyText();
    if (!text || text->isEmpty())
        return std::nullopt;
    const std::optional<platform::KeyMap::Key> mapped = platform::KeyMap::keyForKeyCode(shortcut->keyCode);
    if (!mapped)
        return std::nullopt;
    // shortcutFromArchivedData() returns the flags as archived, without the mask make() applies,
    // so other bits are dropped here before the conversion.
    const Qt::KeyboardModifiers modifiers = platform::KeyMap::qtModifiers(shortcut->modifierFlags
        & (platform::ModifierFlag::Command | platform::ModifierFlag::Option | platform::ModifierFlag::Control
            | platform::ModifierFlag::Shift));
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(mapped->qtKey)));
}

std::optional<QString> shortcutText(const QString &key, platform::UserDefaults *store)
{
    const std::optional<StoredShortcut> shortcut = storedShortcut(key, store);
    if (!shortcut)
        return std::nullopt;
    // A key without text still leaves the modifier symbols, or an empty string when there are
    // none; nullopt is kept for a shortcut that could not be read.
    return shortcut->modifierFlagsText() + shortcut->keyText().value_or(QString());
}

} // namespace KivExternalViews
