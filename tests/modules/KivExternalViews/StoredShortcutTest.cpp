/*
 * Checks how a shortcut is stored, read back and shown as text. A key code and modifier flags are
 * archived into bytes, kept in the settings store, and read again as a stored shortcut, as a Qt
 * key sequence and as symbols. The same bytes must be understood by the program's own shortcut
 * binder, in both directions. Readers give an empty result, not an error, for values that are no
 * shortcut. The last tests cover the names and colours used to draw the keys.
 */
#include "modules/KivExternalViews/ModuleResources.h"
#include "modules/KivExternalViews/StoredShortcut.h"

#include "app/core/GlobalShortcutBinder.h"
#include "platform/Event.h"
#include "platform/KeyedArchiver.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

using namespace KivExternalViews;
namespace flag = platform::ModifierFlag;

namespace {

constexpr int keyK = 40;
constexpr int keyReturn = 36;
constexpr int keyF5 = 96;

TEST(StoredShortcut, KeepsOnlyTheFourModifiers)
{
    // Function, Caps Lock and the stray lowest bit are put in on purpose. They must be gone after
    // the round trip, or equal shortcuts could compare as different.
    const QByteArray data = archivedShortcutData(keyK, flag::Command | flag::Option | flag::Function | flag::CapsLock | 0x1);
    const std::optional<StoredShortcut> read = shortcutFromArchivedData(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->keyCode, keyK);
    EXPECT_EQ(read->modifierFlags, flag::Command | flag::Option);
}

// Both sides use the same settings, so the format has to agree: the binder reads what this module
// wrote, then the module reads what the binder wrote. A change to either archive format breaks
// this test.
TEST(StoredShortcut, IsReadByTheProgramsShortcutBinder)
{
    const QByteArray data = archivedShortcutData(keyK, flag::Command | flag::Shift);
    const std::optional<Shortcut> shortcut = GlobalShortcutBinder::shortcutFromData(data);
    ASSERT_TRUE(shortcut);
    EXPECT_EQ(*shortcut, StoredShortcut::make(keyK, flag::Command | flag::Shift).shortcut());
    EXPECT_EQ(shortcutFromArchivedData(GlobalShortcutBinder::dataFromShortcut(keyK, flag::Control)),
        StoredShortcut::make(keyK, flag::Control));
}

TEST(StoredShortcut, ReadsAsNothingWhatIsNotAShortcut)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString key = QStringLiteral("openEditorShortcut");
    struct Case
    {
        const char *name;
        QVariant stored;
    };
    // The cases go from no value to nearly right ones: plain text, bytes that are no complete
    // archive, an archive of the wrong type, and a map with the right keys whose key code is text.
    const Case cases[] = {
        {"Nothing", QVariant()},
        {"Text", QStringLiteral("Ctrl+K")},
        {"ForeignData", QByteArray("bplist00")},
        {"ArchivedText", platform::KeyedArchiver::archivedData(QStringLiteral("x")).value()},
        {"MapWithoutNumbers",
            platform::KeyedArchiver::archivedData(QVariantMap {{QStringLiteral("keyCode"), QStringLiteral("K")},
                                                      {QStringLiteral("modifierFlags"), 0}})
                .value()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An invalid QVariant stands for an absent setting, so the key is removed instead of being
        // given a value; this also clears what the previous case stored.
        if (c.stored.isValid())
            defaults.setValue(key, c.stored);
        else
            defaults.removeValue(key);
        EXPECT_FALSE(storedShortcut(key));
        EXPECT_FALSE(keyboardShortcut(key));
        EXPECT_FALSE(shortcutText(key));
    }
}

TEST(StoredShortcut, ShowsModifierSymbolsAndKey)
{
    struct Case
    {
        int keyCode;
        quint64 flags;
        QString modifiers;
        std::optional<QString> key;
        QKeySequence sequence;
    };
    // Expected sequences use Qt's modifiers, where Command is ControlModifier and Control is
    // MetaModifier. The text has a fixed symbol order, whatever the order of the flags: Shift |
    // Command gives ⇧⌘. The name of Return is taken from Qt, since it can differ by platform and
    // language.
    const Case cases[] = {
        {keyK, flag::Control | flag::Option | flag::Command, QStringLiteral("⌃⌥⌘"), QStringLiteral("K"),
            QKeySequence(QKeyCombination(Qt::MetaModifier | Qt::AltModifier | Qt::ControlModifier, Qt::Key_K))},
        {keyK, flag::Shift | flag::Command, QStringLiteral("⇧⌘"), QStringLiteral("K"),
            QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_K))},
        {keyReturn, flag::Command, QStringLiteral("⌘"), QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText),
            QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Return))},
        {keyF5, 0, QString(), QStringLiteral("F5"), QKeySequence(Qt::Key_F5)},
    };
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modifiers.toStdString());
        defaults.setValue(QStringLiteral("shortcut"), archivedShortcutData(c.keyCode, c.flags));
        const std::optional<StoredShortcut> stored = storedShortcut(QStringLiteral("shortcut"));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->modifierFlagsText(), c.modifiers);
        EXPECT_EQ(stored->keyText(), c.key);
        // The full text is the modifier symbols followed directly by the key, without separators:
        // ⌃⌥⌘ and K give ⌃⌥⌘K, and F5 without modifiers gives just F5.
        EXPECT_EQ(shortcutText(QStringLiteral("shortcut")), c.modifiers + c.key.value_or(QString()));
        EXPECT_EQ(keyboardShortcut(QStringLiteral("shortcut")), c.sequence);
    }
    // No key: no key text and no keyboard shortcut, the modifiers alone.
    defaults.setValue(QStringLiteral("shortcut"), archivedShortcutData(-1, flag::Command));
    // A key code of -1 still reads as a stored shortcut, which is why it can be dereferenced here,
    // but it has no key to name or to press.
    EXPECT_FALSE(storedShortcut(QStringLiteral("shortcut"))->keyText());
    EXPECT_FALSE(keyboardShortcut(QStringLiteral("shortcut")));
    EXPECT_EQ(shortcutText(QStringLiteral("shortcut")), QStringLiteral("⌘"));
}

TEST(ModuleResources, NamesTheModifiersOfThisDesktop)
{
    EXPECT_EQ(modifierKeyName(QStringLiteral("⌃")), QStringLiteral("Super"));
    EXPECT_EQ(modifierKeyName(QStringLiteral("⌥")), QStringLiteral("Alt"));
    EXPECT_EQ(modifierKeyName(QStringLiteral("⌘")), QStringLiteral("Ctrl"));
    EXPECT_EQ(modifierKeyName(QStringLiteral("⇧")), QStringLiteral("Shift"));
    EXPECT_EQ(modifierKeyName(QStringLiteral("fn")), QStringLiteral("Fn"));
    // A symbol without an entry, a different letter case and an empty string give no name instead
    // of a fallback, so callers must handle the empty result.
    EXPECT_FALSE(modifierKeyName(QStringLiteral("⇪")));
    EXPECT_FALSE(modifierKeyName(QStringLiteral("FN")));
    EXPECT_FALSE(modifierKeyName(QString()));
}

TEST(ModuleResources, HasItsNamedColours)
{
    for (const char *name : {"Shortcut Key Text", "Shortcut Key Background", "Shortcut View Background"}) {
        SCOPED_TRACE(name);
        // The failure to guard against is an invalid colour, as a misspelt or missing name would
        // give.
        EXPECT_TRUE(namedColor(QString::fromUtf8(name)).isValid());
    }
    // Equal colours would make the letters vanish on their key caps.
    EXPECT_NE(namedColor(QStringLiteral("Shortcut Key Text")), namedColor(QStringLiteral("Shortcut Key Background")));
}

} // namespace
