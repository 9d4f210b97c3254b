#include "platform/WindowTracker.h"

#include "tests/support/TestSupport.h"

#include <QList>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {

// Plays the window manager on a connection of the test's own.
class WindowManagerStandIn
{
public:
    WindowManagerStandIn()
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root)
    { }
    ~WindowManagerStandIn() { xcb_disconnect(m_connection); }

    // A window whose _NET_WM_PID names the process.
    xcb_window_t windowOf(uint32_t pid)
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(
            m_connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        return window;
    }

    // Names the active window on the root, and waits until the server has done it (and so
    // has sent its notice to every connection that follows the root's properties).
    void activate(xcb_window_t window)
    {
        xcb_change_property(
            m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_atom_t atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

} // namespace

// A notice that reaches the tracker's connection just before the reply to one of its own
// questions is read with that reply and kept inside xcb; the connection's socket is empty
// then, so only the tracker itself can tell that something is waiting.
TEST(WindowTrackerX11, ANoticeReadWithAReplyIsReportedWithoutWaitingForAnotherOne)
{
    auto &tracker = platform::WindowTracker::shared();
    tracker.isAvailable(); // a question answered: the tracker follows the root's properties by now
    QList<qint64> activated;
    QObject::connect(&tracker, &platform::WindowTracker::applicationActivated, &tracker,
        [&](qint64 pid) { activated << pid; });

    WindowManagerStandIn windowManager;
    const uint32_t pid = 424242;
    windowManager.activate(windowManager.windowOf(pid));
    EXPECT_FALSE(tracker.isHidden(pid)); // its reply comes behind the notice
    EXPECT_TRUE(testing_support::waitUntil([&] { return activated.contains(pid); }));
}
