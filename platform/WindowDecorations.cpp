#include "platform/WindowDecorations.h"

#include "platform/Logging.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace platform::WindowDecorations {

namespace {

// The Motif window-manager hints: what the window manager may do to the window and what it
// draws around it.
constexpr uint32_t hintsFunctions = 1u << 0;
constexpr uint32_t hintsDecorations = 1u << 1;
constexpr uint32_t functionMove = 1u << 2;
constexpr uint32_t decorationBorder = 1u << 1;

} // namespace

void showWithoutTitleBar(QWindow &window)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        qCInfo(lcWindows).noquote() << "The window's title bar is the session's own on"
                                     << QGuiApplication::platformName();
        return;
    }
    // Made now, so that these hints come after Qt's own on the same connection, and before
    // the window is mapped, when the window manager reads them.
    window.create();
    const auto id = xcb_window_t(window.winId());
    // flags, functions, decorations, input mode, status.
    const std::array<uint32_t, 5> hints {hintsFunctions | hintsDecorations, functionMove,
        decorationBorder, 0, 0};
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom) {
        qCInfo(lcWindows) << "The window manager's hints could not be set: the X server did not answer";
        return;
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom->atom, atom->atom, 32, uint32_t(hints.size()),
        hints.data());
    std::free(atom);
    xcb_flush(connection);
}

} // namespace platform::WindowDecorations
