#include "platform/KeyMap.h"

#include <QKeyEvent>
#include <QSet>

#include <gtest/gtest.h>

namespace Flag = platform::ModifierFlag;
namespace KeyMap = platform::KeyMap;

TEST(KeyMap, EveryKeyCodeAndScanCodeAppearsOnce)
{
    QSet<int> keyCodes, scanCodes;
    for (const KeyMap::Key &key : KeyMap::keys()) {
        EXPECT_FALSE(keyCodes.contains(key.keyCode)) << "key code " << key.keyCode;
        EXPECT_FALSE(scanCodes.contains(key.evdevCode)) << "scan code " << key.evdevCode;
        keyCodes.insert(key.keyCode);
        scanCodes.insert(key.evdevCode);
    }
}

TEST(KeyMap, ModifiersMapCommandToCtrlOptionToAltControlToMeta)
{
    EXPECT_EQ(KeyMap::modifierFlags(Qt::ControlModifier), Flag::Command);
    EXPECT_EQ(KeyMap::modifierFlags(Qt::AltModifier), Flag::Option);
    EXPECT_EQ(KeyMap::modifierFlags(Qt::MetaModifier), Flag::Control);
    EXPECT_EQ(KeyMap::modifierFlags(Qt::ShiftModifier), Flag::Shift);
    EXPECT_EQ(KeyMap::qtModifiers(Flag::Command | Flag::Shift), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(KeyMap::x11Mask(Flag::Command | Flag::Option), std::optional<quint16>(4 | 8));
    EXPECT_EQ(KeyMap::x11Mask(Flag::Control), std::optional<quint16>(64));
    EXPECT_FALSE(KeyMap::x11Mask(Flag::Command | Flag::Function)) << "there is no Function key to grab";
    EXPECT_EQ(KeyMap::modifierFlagsFromX11(1 | 4 | 2), Flag::Shift | Flag::Command | Flag::CapsLock);
}

TEST(KeyMap, QtKeyEventsTranslateToKeyCodesFlagsAndCharacters)
{
    struct Case
    {
        const char *name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        QString text;
        int keyCode;
        quint64 flags;
        QString charactersIgnoringModifiers;
    };
    const std::vector<Case> cases {
        {"Ctrl-W is Command-W", Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17"), 13, Flag::Command,
            QStringLiteral("w")},
        {"Shift-W types W", Qt::Key_W, Qt::ShiftModifier, QStringLiteral("W"), 13, Flag::Shift, QStringLiteral("W")},
        {"Shift-1 is the 1 key typing !", Qt::Key_Exclam, Qt::ShiftModifier, QStringLiteral("!"), 18, Flag::Shift,
            QStringLiteral("!")},
        {"arrows carry Function", Qt::Key_Left, Qt::MetaModifier, QString(), 123, Flag::Control | Flag::Function,
            QString(QChar(0xF702))},
        {"F keys carry Function", Qt::Key_F1, Qt::NoModifier, QString(), 122, Flag::Function, QString(QChar(0xF704))},
        {"Return", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 36, 0, QStringLiteral("\r")},
        {"Escape", Qt::Key_Escape, Qt::AltModifier, QStringLiteral("\x1b"), 53, Flag::Option, QStringLiteral("\x1b")},
        {"keypad arrow with Num Lock off is the arrow", Qt::Key_Up, Qt::KeypadModifier, QString(), 126,
            Flag::NumericPad | Flag::Function, QString(QChar(0xF700))},
        {"keypad 1", Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1"), 83, Flag::NumericPad, QStringLiteral("1")},
        {"a key without a code", Qt::Key_VolumeUp, Qt::NoModifier, QString(), -1, 0, QString()},
    };
    for (const Case &c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers, c.text);
        const platform::Event translated = KeyMap::keyEvent(event);
        EXPECT_EQ(translated.type, platform::EventType::KeyDown) << c.name;
        EXPECT_EQ(translated.keyCode, c.keyCode) << c.name;
        EXPECT_EQ(translated.modifierFlags, c.flags) << c.name;
        EXPECT_EQ(translated.charactersIgnoringModifiers, c.charactersIgnoringModifiers) << c.name;
        EXPECT_EQ(translated.characters, c.text) << c.name;
    }
}
