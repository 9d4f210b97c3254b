#include "platform/WindowTracker.h"

#include "platform/Logging.h"
#include "platform/XcbQueries.h"

#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QSocketNotifier>
#include <QWindow>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform {

namespace {

// ICCCM window states.
constexpr uint32_t normalState = 1;
constexpr uint32_t iconicState = 3;

struct Reply
{
    template<typename T>
    static std::unique_ptr<T, decltype(&std::free)> take(T *reply)
    {
        return {reply, &std::free};
    }
};

} // namespace

class WindowTracker::Private
{
public:
    explicit Private(WindowTracker *q)
        : q(q)
    {
        // Our own connection: it works whatever Qt draws with, and its events are ours alone.
        const std::optional<xcb::Display> display = xcb::openDisplay();
        if (!display)
            return;
        connection = display->connection;
        root = display->root;
        activeWindowAtom = atom("_NET_ACTIVE_WINDOW");
        clientListAtom = atom("_NET_CLIENT_LIST");
        pidAtom = atom("_NET_WM_PID");
        wmStateAtom = atom("WM_STATE");
        changeStateAtom = atom("WM_CHANGE_STATE");
        supportingCheckAtom = atom("_NET_SUPPORTING_WM_CHECK");
        windowTypeAtom = atom("_NET_WM_WINDOW_TYPE");
        desktopTypeAtom = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        dockTypeAtom = atom("_NET_WM_WINDOW_TYPE_DOCK");

        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        for (xcb_window_t window : clientWindows())
            watch(window);
        xcb_flush(connection);

        notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, q, [this] { readEvents(); });
    }

    ~Private()
    {
        notifier.reset();
        for (xcb_generic_event_t *event : std::as_const(queued))
            std::free(event);
        if (connection)
            xcb_disconnect(connection);
    }

    xcb_atom_t atom(const char *name)
    {
        const xcb_atom_t made = xcb::internAtom(connection, name);
        takeQueuedEvents();
        return made;
    }

    QList<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
    {
        QList<uint32_t> values = xcb::cardinals(connection, window, property, type);
        takeQueuedEvents();
        return values;
    }

    QList<xcb_window_t> clientWindows() { return cardinals(root, clientListAtom, XCB_ATOM_WINDOW); }

    qint64 pidOf(xcb_window_t window)
    {
        const auto values = cardinals(window, pidAtom, XCB_ATOM_CARDINAL);
        return values.isEmpty() ? 0 : qint64(values.first());
    }

    uint32_t stateOf(xcb_window_t window)
    {
        const auto values = cardinals(window, wmStateAtom, wmStateAtom);
        return values.isEmpty() ? 0 : values.first();
    }

    // The desktop's background and its panels belong to the desktop, whatever process
    // draws them: hiding an application never minimises them.
    bool isApplicationWindow(xcb_window_t window)
    {
        const auto types = cardinals(window, windowTypeAtom, XCB_ATOM_ATOM);
        return !types.contains(desktopTypeAtom) && !types.contains(dockTypeAtom);
    }

    QString windowClassOf(xcb_window_t window)
    {
        const QString className = xcb::windowClass(connection, window).className;
        takeQueuedEvents();
        return className;
    }

    QList<xcb_window_t> windowsOf(qint64 pid)
    {
        QList<xcb_window_t> result;
        for (xcb_window_t window : clientWindows()) {
            if (pidOf(window) == pid && isApplicationWindow(window))
                result << window;
        }
        return result;
    }

    // Follows the window's WM_STATE, which tells when it is minimised and shown again.
    void watch(xcb_window_t window)
    {
        if (known.contains(window))
            return;
        known.insert(window);
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    }

    // Waiting for a reply, xcb reads whatever the socket holds, events included, and keeps the
    // events in a queue of its own: the socket is then empty and the notifier stays silent, so
    // they would wait for the next event that happens to come (a window shown while hide()
    // asked for the windows of a process was then minimised only seconds later, or never
    // while it was still to be kept hidden). They are taken here after every reply, in order,
    // and read from the event loop at once.
    void takeQueuedEvents()
    {
        bool taken = false;
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(connection)) {
            queued.append(event);
            taken = true;
        }
        if (taken && !reading && !readScheduled) {
            readScheduled = true;
            QMetaObject::invokeMethod(
                q,
                [this] {
                    readScheduled = false;
                    readEvents();
                },
                Qt::QueuedConnection);
        }
    }

    xcb_generic_event_t *nextEvent()
    {
        if (!queued.isEmpty())
            return queued.takeFirst();
        return xcb_poll_for_event(connection);
    }

    void readEvents()
    {
        // The handlers of the signals below may ask the server again (hide(), isHidden()):
        // the events that come with those replies are read by this loop too.
        const bool outer = !reading;
        reading = true;
        while (xcb_generic_event_t *event = nextEvent()) {
            const auto owned = Reply::take(event);
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                continue;
            const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
            if (property->window == root && property->atom == activeWindowAtom)
                activeWindowChanged();
            else if (property->window == root && property->atom == clientListAtom)
                clientListChanged();
            else if (property->atom == wmStateAtom && property->state == XCB_PROPERTY_NEW_VALUE
                && stateOf(property->window) == normalState)
                reportUnhidden(property->window);
        }
        if (outer)
            reading = false;
        xcb_flush(connection);
    }

    void activeWindowChanged()
    {
        const auto values = cardinals(root, activeWindowAtom, XCB_ATOM_WINDOW);
        if (values.isEmpty() || values.first() == XCB_WINDOW_NONE)
            return;
        if (const qint64 pid = pidOf(values.first()))
            Q_EMIT q->applicationActivated(pid);
    }

    void clientListChanged()
    {
        const QList<xcb_window_t> windows = clientWindows();
        QSet<xcb_window_t> current(windows.begin(), windows.end());
        known.intersect(current);
        for (xcb_window_t window : windows) {
            if (known.contains(window))
                continue;
            watch(window);
            // A window newly managed is a window newly shown, unless it starts minimised.
            if (stateOf(window) != iconicState)
                reportUnhidden(window);
        }
    }

    void reportUnhidden(xcb_window_t window)
    {
        if (const qint64 pid = pidOf(window))
            Q_EMIT q->applicationUnhidden(pid);
    }

    void sendToRoot(xcb_window_t window, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof(message));
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        int i = 0;
        for (uint32_t value : data)
            message.data.data32[i++] = value;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&message));
    }

    WindowTracker *q;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    xcb_atom_t activeWindowAtom = XCB_ATOM_NONE;
    xcb_atom_t clientListAtom = XCB_ATOM_NONE;
    xcb_atom_t pidAtom = XCB_ATOM_NONE;
    xcb_atom_t wmStateAtom = XCB_ATOM_NONE;
    xcb_atom_t changeStateAtom = XCB_ATOM_NONE;
    xcb_atom_t supportingCheckAtom = XCB_ATOM_NONE;
    xcb_atom_t windowTypeAtom = XCB_ATOM_NONE;
    xcb_atom_t desktopTypeAtom = XCB_ATOM_NONE;
    xcb_atom_t dockTypeAtom = XCB_ATOM_NONE;
    QSet<xcb_window_t> known;
    std::unique_ptr<QSocketNotifier> notifier;
    // Events xcb read while waiting for a reply, oldest first (see takeQueuedEvents).
    QList<xcb_generic_event_t *> queued;
    bool readScheduled = false;
    bool reading = false;
};

WindowTracker &WindowTracker::shared()
{
    static WindowTracker *tracker = new WindowTracker; // lives as long as the program
    return *tracker;
}

WindowTracker::WindowTracker()
    : d(std::make_unique<Private>(this))
{ }

WindowTracker::~WindowTracker() = default;

bool WindowTracker::isAvailable() const
{
    // A window manager that follows the hints announces itself with a window of its own
    // named on the root window, which names itself too; a window manager that has gone
    // leaves the root's property behind, but not its window.
    if (!d->connection)
        return false;
    const auto check = d->cardinals(d->root, d->supportingCheckAtom, XCB_ATOM_WINDOW);
    if (check.isEmpty() || check.first() == XCB_WINDOW_NONE)
        return false;
    return d->cardinals(check.first(), d->supportingCheckAtom, XCB_ATOM_WINDOW).value(0) == check.first();
}

QList<WindowTracker::ApplicationWindows> WindowTracker::applications() const
{
    QList<ApplicationWindows> result;
    if (!isAvailable())
        return result;
    QHash<qint64, qsizetype> indexOfPid;
    for (xcb_window_t window : d->clientWindows()) {
        const qint64 pid = d->pidOf(window);
        if (pid <= 0 || !d->isApplicationWindow(window))
            continue;
        const bool minimised = d->stateOf(window) == iconicState;
        const auto found = indexOfPid.constFind(pid);
        if (found == indexOfPid.cend()) {
            indexOfPid.insert(pid, result.size());
            result.append(ApplicationWindows {pid, d->windowClassOf(window), minimised});
        } else if (!minimised) {
            result[*found].isHidden = false;
        }
    }
    return result;
}

void WindowTracker::hide(qint64 pid)
{
    if (!d->connection || pid <= 0)
        return;
    for (xcb_window_t window : d->windowsOf(pid)) {
        d->watch(window);
        d->sendToRoot(window, d->changeStateAtom, {iconicState});
    }
    xcb_flush(d->connection);
}

bool WindowTracker::isHidden(qint64 pid) const
{
    if (!d->connection || pid <= 0)
        return false;
    const auto windows = d->windowsOf(pid);
    if (windows.isEmpty())
        return false;
    for (xcb_window_t window : windows) {
        if (d->stateOf(window) != iconicState)
            return false;
    }
    return true;
}

void WindowTracker::activateThisApplication()
{
    if (!d->connection)
        return;
    QWindow *window = QGuiApplication::focusWindow();
    if (!window) {
        for (QWindow *candidate : QGuiApplication::topLevelWindows()) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return;
    // Source 2: a pager-like request, which window managers honour without focus-stealing
    // prevention; the program itself asks to come back to the front.
    d->sendToRoot(xcb_window_t(window->winId()), d->activeWindowAtom, {2, XCB_CURRENT_TIME, 0});
    xcb_flush(d->connection);
}

bool WindowTracker::activate(qint64 pid)
{
    if (!d->connection || pid <= 0)
        return false;
    const QList<xcb_window_t> windows = d->windowsOf(pid);
    if (windows.isEmpty())
        return false;
    d->sendToRoot(windows.first(), d->activeWindowAtom, {2, XCB_CURRENT_TIME, 0});
    xcb_flush(d->connection);
    return true;
}

} // namespace platform
