#include "app/core/KeyHandler.h"

#include "platform/Event.h"
#include "platform/KeyMap.h"

#include <QKeyEvent>

#include <array>

namespace {

// The virtual key code of every key value but Other, in the order of the values. The
// codes follow the keys' places on an ANSI keyboard, so the digits are not in numeric
// order (5 is 23, 6 is 22) and keypad 8 and 9 come after a gap.
constexpr std::array<quint16, 33> keyCodes {
    126, 125, 124, 123, // arrows: up, down, right, left
    53, 51, 36, // escape, delete, return
    9, 15, 14, 13, 2, 45, // V, R, E, W, D, N
    49, 48, // space, tab
    18, 19, 20, 21, 23, 22, 26, 28, 25, // 1 to 9 of the main keyboard
    83, 84, 85, 86, 87, 88, 89, 91, 92, // 1 to 9 of the keypad
};

} // namespace

KeyHandler::Key KeyHandler::key(quint16 keyCode)
{
    if (keyCode < 2 || keyCode > 126)
        return Key::Other;
    for (std::size_t i = 0; i < keyCodes.size(); ++i) {
        if (keyCodes[i] == keyCode)
            return Key(i);
    }
    return Key::Other;
}

KeyHandler::Key KeyHandler::key(const platform::Event &event)
{
    if (event.keyCode < 0 || event.keyCode > 0xffff)
        return Key::Other;
    return key(quint16(event.keyCode));
}

KeyHandler::Key KeyHandler::key(const QKeyEvent &event)
{
    return key(platform::KeyMap::keyEvent(event));
}

std::optional<quint16> KeyHandler::keyCode(Key key)
{
    const auto index = std::size_t(key);
    if (index >= keyCodes.size())
        return std::nullopt;
    return keyCodes[index];
}
