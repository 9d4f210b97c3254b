/*
 * Answers questions about the windows on screen, either by asking the X server over a private xcb
 * connection or, where that yields no clients, from this program's own QWindows. windows() makes
 * that choice and builds a fresh list on every call; window() and windowAt() search that list
 * front to back. Only the connection and its atoms are kept between calls, so results are
 * snapshots that age at once.
 */
#include "platform/WindowList.h"

#include "platform/XcbQueries.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace platform {

namespace {

constexpr uint32_t iconicState = 3;

// xcb replies are allocated with malloc and belong to the caller, hence free() as the deleter. A
// null reply is fine: unique_ptr does not call its deleter for null.
template<typename T>
std::unique_ptr<T, decltype(&std::free)> take(T *reply)
{
    return {reply, &std::free};
}

// One connection of our own for the queries, made on first use.
class Connection
{
public:
    static Connection &shared()
    {
        // Constructed once per process, so a failed open is not retried: isOpen() then stays
        // false.
        static Connection connection;
        return connection;
    }

    bool isOpen() const { return m_connection != nullptr; }

    // Neither this nor describe() checks the connection; callers must have seen isOpen() answer
    // true first.
    QList<xcb_window_t> clients() const
    {
        // Stacking order is bottom to top; we answer top-most first.
        QList<xcb_window_t> list = xcb::cardinals(m_connection, m_root, m_stackingAtom, XCB_ATOM_WINDOW);
        if (list.isEmpty())
            list = xcb::cardinals(m_connection, m_root, m_clientListAtom, XCB_ATOM_WINDOW);
        // The fallback list is reversed too. It runs from oldest to newest mapped, so the newest
        // window then comes first, which only approximates stacking.
        std::reverse(list.begin(), list.end());
        return list;
    }

    // A window may vanish between listing and these queries; whatever yields no answer keeps its
    // default in the result.
    WindowList::Window describe(xcb_window_t window) const
    {
        WindowList::Window result;
        result.windowNumber = window;
        const xcb::WindowClass windowClass = xcb::windowClass(m_connection, window);
        result.ownerName = windowClass.className.isEmpty() ? windowClass.instance : windowClass.className;
        const QList<uint32_t> pid = xcb::cardinals(m_connection, window, m_pidAtom, XCB_ATOM_CARDINAL);
        if (!pid.isEmpty())
            result.ownerProcessIdentifier = pid.first();
        // The type of a WM_STATE property is the WM_STATE atom itself, so the atom is passed
        // twice.
        const QList<uint32_t> state = xcb::cardinals(m_connection, window, m_wmStateAtom, m_wmStateAtom);
        result.isMinimized = !state.isEmpty() && state.first() == iconicState;
        auto geometry = take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        // The geometry reply's position is relative to the parent, often a window manager's frame,
        // so the window's own corner is translated to the root instead: a client at (4, 24) inside
        // a borderless frame at (100, 50) gives (104, 74).
        auto origin = take(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        // Without both replies the frame stays null and contains no point, so windowAt() passes
        // the window over.
        if (geometry && origin)
            result.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        return result;
    }

private:
    Connection()
    {
        const std::optional<xcb::Display> display = xcb::openDisplay();
        if (!display)
            return;
        m_connection = display->connection;
        m_root = display->root;
        m_stackingAtom = xcb::internAtom(m_connection, "_NET_CLIENT_LIST_STACKING");
        m_clientListAtom = xcb::internAtom(m_connection, "_NET_CLIENT_LIST");
        m_pidAtom = xcb::internAtom(m_connection, "_NET_WM_PID");
        m_wmStateAtom = xcb::internAtom(m_connection, "WM_STATE");
    }
    ~Connection()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_stackingAtom = XCB_ATOM_NONE;
    xcb_atom_t m_clientListAtom = XCB_ATOM_NONE;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
    xcb_atom_t m_wmStateAtom = XCB_ATOM_NONE;
};

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// This program's top-level windows that are on screen, as the window server would list them.
QList<WindowList::Window> ownWindows()
{
    QList<WindowList::Window> list;
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (!window->isVisible())
            continue;
        WindowList::Window entry;
        entry.windowNumber = window->winId();
        entry.ownerName = QGuiApplication::applicationName();
        entry.ownerProcessIdentifier = QCoreApplication::applicationPid();
        // Includes the window manager's frame, unlike the client area that describe() reports.
        entry.frame = window->frameGeometry();
        entry.isMinimized = window->windowState() & Qt::WindowMinimized;
        entry.isOwn = true;
        list.append(entry);
    }
    return list;
}

QSet<quint64> ownWindowNumbers()
{
    QSet<quint64> numbers;
    const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // winId() would create a native window where none exists yet; the handle check keeps this
        // lookup free of that side effect.
        if (window->handle())
            numbers.insert(window->winId());
    }
    return numbers;
}

} // namespace

bool WindowList::seesOtherPrograms()
{
    // The order matters: off X11 no connection is attempted, and clients() runs only on an open
    // one.
    return isX11() && Connection::shared().isOpen() && !Connection::shared().clients().isEmpty();
}

QList<WindowList::Window> WindowList::windows()
{
    if (!seesOtherPrograms())
        return ownWindows();
    const QSet<quint64> own = ownWindowNumbers();
    QList<Window> list;
    for (const xcb_window_t client : Connection::shared().clients()) {
        Window window = Connection::shared().describe(client);
        window.isOwn = own.contains(window.windowNumber);
        list.append(window);
    }
    return list;
}

std::optional<WindowList::Window> WindowList::window(quint64 windowNumber)
{
    // Window numbers are 32 bits on X11; 0 names none.
    if (windowNumber == 0 || windowNumber > 0xFFFFFFFFu)
        return std::nullopt;
    for (const Window &window : windows()) {
        if (window.windowNumber == windowNumber)
            return window;
    }
    return std::nullopt;
}

std::optional<WindowList::Window> WindowList::windowAt(const QPoint &screenPosition)
{
    for (const Window &window : windows()) {
        // The first hit is the top-most when the list is in stacking order. Right and bottom edges
        // are exclusive: a frame at x 100, 200 wide, covers 100 to 299.
        if (!window.isMinimized && window.frame.contains(screenPosition))
            return window;
    }
    return std::nullopt;
}

} // namespace platform
