#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace platform::xcb {

// The property queries the window list and the window tracker both make, each on a
// connection of its own. Calls wait for the server's reply.

// A connection of our own to $DISPLAY and its first screen's root window; none without a
// display or when connecting fails. The caller disconnects it (xcb_disconnect).
struct Display
{
    xcb_connection_t *connection = nullptr;
    uint32_t root = 0;
};
std::optional<Display> openDisplay();

// The atom of that name, made when missing (a window manager that starts after us
// interns its names later); XCB_ATOM_NONE (0) when the server does not answer.
uint32_t internAtom(xcb_connection_t *connection, const char *name);

// The 32-bit values of a property of that type (windows, atoms, cardinals); none when the
// window has no such property.
QList<uint32_t> cardinals(xcb_connection_t *connection, uint32_t window, uint32_t property, uint32_t type);

// WM_CLASS: the instance name and the class name, each ended by a zero byte. Empty texts
// where the window does not say.
struct WindowClass
{
    QString instance;
    QString className;
};
WindowClass windowClass(xcb_connection_t *connection, uint32_t window);

} // namespace platform::xcb
