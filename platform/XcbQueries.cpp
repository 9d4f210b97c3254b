/*
 * Blocking X11 queries over xcb. Each query sends a single request, waits for its reply and copies
 * the answer into values of its own before the reply is freed. Server errors are not asked for, so
 * a failed request is just a null reply, which ends as atom 0 or an empty result.
 */
#include "platform/XcbQueries.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace platform::xcb {

namespace {

template<typename T>
std::unique_ptr<T, decltype(&std::free)> take(T *reply)
{
    return {reply, &std::free};
}

} // namespace

std::optional<Display> openDisplay()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return std::nullopt;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even when it fails, and that one has to be disconnected
        // too, or it leaks.
        xcb_disconnect(connection);
        return std::nullopt;
    }
    return Display {connection, xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root};
}

uint32_t internAtom(xcb_connection_t *connection, const char *name)
{
    auto reply = take(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QList<uint32_t> cardinals(xcb_connection_t *connection, uint32_t window, uint32_t property, uint32_t type)
{
    QList<uint32_t> result;
    if (property == XCB_ATOM_NONE)
        return result;
    // The length counts four-byte units, so at most 4096 values come back. A missing property has
    // format 0; one of another type comes without its value, so the count is 0.
    auto reply = take(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return result;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    result.reserve(count);
    for (int i = 0; i < count; ++i)
        result.append(values[i]);
    return result;
}

WindowClass windowClass(xcb_connection_t *connection, uint32_t window)
{
    auto reply = take(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
    if (!reply || reply->format != 8)
        return {};
    const QByteArray value(
        static_cast<const char *>(xcb_get_property_value(reply.get())), xcb_get_property_value_length(reply.get()));
    // "thunar\0Thunar\0" splits into thunar, Thunar and an empty tail; value(1) is empty when
    // there is no second part.
    const QList<QByteArray> parts = value.split('\0');
    return WindowClass {QString::fromLocal8Bit(parts.value(0)), QString::fromLocal8Bit(parts.value(1))};
}

} // namespace platform::xcb
