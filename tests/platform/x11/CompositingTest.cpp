#include "platform/Compositing.h"
#include "tests/support/TestSupport.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

xcb_atom_t atomNamed(xcb_connection_t *connection, const QByteArray &name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_NONE);
    std::free(reply);
    return atom;
}

} // namespace

// The private X server runs no compositing manager; one that starts takes the selection of
// its screen, as a second client does here.
TEST(Compositing, FollowsTheOwnerOfTheScreensCompositorSelection)
{
    EXPECT_FALSE(platform::hasCompositor());

    int screenNumber = 0;
    xcb_connection_t *manager = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(manager), 0);
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(manager));
    for (int i = 0; i < screenNumber && roots.rem; ++i)
        xcb_screen_next(&roots);
    ASSERT_GT(roots.rem, 0);
    const xcb_window_t owner = xcb_generate_id(manager);
    xcb_create_window(manager, XCB_COPY_FROM_PARENT, owner, roots.data->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t selection = atomNamed(manager, "_NET_WM_CM_S" + QByteArray::number(screenNumber));
    ASSERT_NE(selection, xcb_atom_t(XCB_NONE));
    xcb_set_selection_owner(manager, owner, selection, XCB_CURRENT_TIME);
    // A round trip: the server has taken the request when the reply arrives.
    std::free(xcb_get_input_focus_reply(manager, xcb_get_input_focus(manager), nullptr));

    EXPECT_TRUE(platform::hasCompositor());

    // The manager going away gives the selection up.
    xcb_disconnect(manager);
    EXPECT_TRUE(testing_support::waitUntil([] { return !platform::hasCompositor(); }));
}
