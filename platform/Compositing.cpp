/*
 * Decides from Qt's platform name and, on X11, asks the server over Qt's own connection whether a
 * compositing manager holds its selection. Each X11 query waits for a round trip, and a failed one
 * counts as no compositor.
 */
#include "platform/Compositing.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

namespace {

bool x11SelectionHasOwner(xcb_connection_t *connection)
{
    // The screen the connection was opened on, as xcb_connect chose it from DISPLAY.
    int screen = 0;
    char *host = nullptr;
    int display = 0;
    // A null name means DISPLAY; zero reports a parse failure. The host string is allocated by the
    // call, hence the free.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    std::free(host);

    // With DISPLAY ":0.1" the screen is 1 and the name "_NET_WM_CM_S1".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // The 0 lets the server create a missing atom, which then simply has no owner. The caller
    // frees each reply.
    xcb_intern_atom_reply_t *atomReply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    if (!atomReply)
        return false;
    const xcb_atom_t atom = atomReply->atom;
    std::free(atomReply);

    xcb_get_selection_owner_reply_t *ownerReply
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr);
    if (!ownerReply)
        return false;
    const bool owned = ownerReply->owner != XCB_NONE;
    std::free(ownerReply);
    return owned;
}

} // namespace

bool hasCompositor()
{
    // The cast also fails for a plain QCoreApplication, which has no display.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return false;
    const QString platformName = QGuiApplication::platformName();
    if (platformName.startsWith(QLatin1String("wayland")))
        return true;
    if (platformName == QLatin1String("xcb")) {
        if (auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>()) {
            if (xcb_connection_t *connection = x11->connection())
                return x11SelectionHasOwner(connection);
        }
    }
    return false;
}

} // namespace platform
