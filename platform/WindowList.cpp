#include "platform/WindowList.h"

#include <QGuiApplication>
#include <QSet>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace platform {

namespace {

template<typename T>
std::unique_ptr<T, decltype(&std::free)> take(T *reply)
{
    return {reply, &std::free};
}

constexpr uint32_t iconicState = 3;

// One connection of our own for the queries, made on first use.
class Connection
{
public:
    static Connection &shared()
    {
        static Connection connection;
        return connection;
    }

    bool isOpen() const { return m_connection != nullptr; }

    QList<xcb_window_t> clients() const
    {
        // Stacking order is bottom to top; we answer top-most first.
        QList<xcb_window_t> list = windowsOf(m_stackingAtom);
        if (list.isEmpty())
            list = windowsOf(m_clientListAtom);
        std::reverse(list.begin(), list.end());
        return list;
    }

    WindowList::Window describe(xcb_window_t window) const
    {
        WindowList::Window result;
        result.windowNumber = window;
        const QByteArray windowClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        // WM_CLASS is the instance name and the class name, each ended by a zero byte.
        const QList<QByteArray> parts = windowClass.split('\0');
        if (parts.size() >= 2 && !parts[1].isEmpty())
            result.ownerName = QString::fromLocal8Bit(parts[1]);
        else if (!parts.isEmpty())
            result.ownerName = QString::fromLocal8Bit(parts[0]);
        const QByteArray pid = property(window, m_pidAtom, XCB_ATOM_CARDINAL);
        if (pid.size() >= 4)
            result.ownerProcessIdentifier = *reinterpret_cast<const uint32_t *>(pid.constData());
        const QByteArray state = property(window, m_wmStateAtom, m_wmStateAtom);
        result.isMinimized = state.size() >= 4 && *reinterpret_cast<const uint32_t *>(state.constData()) == iconicState;
        auto geometry = take(xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        auto origin = take(xcb_translate_coordinates_reply(
            m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
        if (geometry && origin)
            result.frame = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        return result;
    }

private:
    Connection()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
            return;
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_stackingAtom = atom("_NET_CLIENT_LIST_STACKING");
        m_clientListAtom = atom("_NET_CLIENT_LIST");
        m_pidAtom = atom("_NET_WM_PID");
        m_wmStateAtom = atom("WM_STATE");
    }
    ~Connection()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // Made when missing: a window manager that starts after us interns them later.
    xcb_atom_t atom(const char *name) const
    {
        auto reply = take(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) const
    {
        if (name == XCB_ATOM_NONE)
            return {};
        auto reply = take(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, 1024), nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
            xcb_get_property_value_length(reply.get()));
    }

    QList<xcb_window_t> windowsOf(xcb_atom_t name) const
    {
        const QByteArray data = property(m_root, name, XCB_ATOM_WINDOW);
        QList<xcb_window_t> list;
        const auto *ids = reinterpret_cast<const xcb_window_t *>(data.constData());
        for (qsizetype i = 0; i < data.size() / qsizetype(sizeof(xcb_window_t)); ++i)
            list.append(ids[i]);
        return list;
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
        if (window->handle())
            numbers.insert(window->winId());
    }
    return numbers;
}

} // namespace

bool WindowList::seesOtherPrograms()
{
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
        if (!window.isMinimized && window.frame.contains(screenPosition))
            return window;
    }
    return std::nullopt;
}

} // namespace platform
