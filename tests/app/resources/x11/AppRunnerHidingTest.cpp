#include "app/resources/AppRunner.h"
#include "app/resources/PluginAppRunner.h"
#include "tests/support/PluginBundleFixture.h"
#include "platform/WindowTracker.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <iostream>
#include <xcb/xcb.h>

using namespace testing_support::desktop;
using namespace std::chrono_literals;
using platform::WindowTracker;

namespace {

// What the window manager says, asked on a connection of the test's own.
class Display
{
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Display() { xcb_disconnect(m_connection); }

    xcb_atom_t atom(const char *name)
    {
        auto *reply
            = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, strlen(name), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    QList<uint32_t> values(xcb_window_t window, const char *property, xcb_atom_t type)
    {
        auto *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), type, 0, 1024), nullptr);
        QList<uint32_t> result;
        if (reply && reply->format == 32) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                result << data[i];
        }
        free(reply);
        return result;
    }

    xcb_window_t activeWindow() { return values(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW).value(0); }

    xcb_window_t windowOf(qint64 pid)
    {
        for (xcb_window_t window : values(m_root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            if (values(window, "_NET_WM_PID", XCB_ATOM_CARDINAL).value(0) == pid)
                return window;
        }
        return XCB_WINDOW_NONE;
    }

    // What a user's click on the task bar does: the window comes back and becomes active.
    void raise(xcb_window_t window)
    {
        xcb_client_message_event_t message;
        memset(&message, 0, sizeof(message));
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;
        xcb_send_event(m_connection, 0, m_root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&message));
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
};

class AppRunnerHidingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        isolate();
        if (!testing_support::hasWindowManager())
            GTEST_SKIP() << "no window manager installed (scripts/deps installs openbox)";
        writeEntry({QStringLiteral("quillary-window.desktop"), QStringLiteral("Window"),
            QStringLiteral(QUILLARY_TEST_WINDOW_PROGRAM), {}, {}, {}, {}});

        // This program's window, adopted by the window manager when it starts.
        ownWindow.resize(200, 120);
        ownWindow.show();
        ASSERT_TRUE(testing_support::waitUntil([&] { return ownWindow.isExposed(); }, 10s));

        ASSERT_TRUE(testing_support::startWindowManager(windowManager));
        ASSERT_TRUE(testing_support::waitUntil([] { return WindowTracker::shared().isAvailable(); }, 10s));
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return display.windowOf(QCoreApplication::applicationPid()) == ownWindow.winId(); }, 10s));
        ownWindow.requestActivate();
        ASSERT_TRUE(testing_support::waitUntil([&] { return display.activeWindow() == ownWindow.winId(); }, 10s));
    }

    void TearDown() override
    {
        if (launchedPid > 0)
            ::kill(pid_t(launchedPid), SIGTERM);
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished(5000);
        }
    }

    qint64 runWindowProgram(AppRunner &runner, bool hidden)
    {
        if (!runner.run(QStringLiteral("quillary-window.desktop"), std::nullopt, hidden))
            return 0;
        launchedPid = runner.launchedApplication() ? runner.launchedApplication()->processIdentifier : 0;
        return launchedPid;
    }

    QProcess windowManager;
    Display display;
    QRasterWindow ownWindow;
    qint64 launchedPid = 0;
};

} // namespace

TEST_F(AppRunnerHidingTest, AHiddenRunKeepsTheApplicationInTheBackgroundForTwoSeconds)
{
    AppRunner runner;
    QElapsedTimer sinceRun;
    sinceRun.start();
    const qint64 pid = runWindowProgram(runner, true);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(runner.appForHiding());

    // Whether the runner still kept the program hidden each time its window came into view.
    // The runner follows the tracker from the run on, so it has handled each notice before
    // this test sees it, and its two seconds cannot end in between: what it did is known
    // without timing it.
    QList<bool> keptWhenShown;
    QObject context;
    QObject::connect(&WindowTracker::shared(), &WindowTracker::applicationUnhidden, &context, [&](qint64 shown) {
        if (shown == pid)
            keptWhenShown << runner.appForHiding().has_value();
    });
    const auto shownAgain
        = [&](qsizetype seen) { return testing_support::waitUntil([&] { return keptWhenShown.size() > seen; }, 10s); };

    ASSERT_TRUE(shownAgain(0)) << "the program never showed its window";
    const xcb_window_t window = display.windowOf(pid);
    ASSERT_NE(window, xcb_window_t(XCB_WINDOW_NONE));
    // A machine under load may start the program so late that the two seconds are over when
    // its window shows; what happens within them can only be checked when they are not.
    if (keptWhenShown.first()) {
        // Its window is minimised as soon as it shows, and the focus comes back here.
        EXPECT_TRUE(testing_support::waitUntil([&] { return WindowTracker::shared().isHidden(pid); }));
        EXPECT_TRUE(testing_support::waitUntil([&] { return display.activeWindow() == ownWindow.winId(); }));

        // Brought back within the two seconds, it goes back into the background and this
        // program takes the focus again.
        const qsizetype seen = keptWhenShown.size();
        display.raise(window);
        ASSERT_TRUE(shownAgain(seen)) << "the raised window never came back into view";
        if (keptWhenShown.last()) {
            EXPECT_TRUE(testing_support::waitUntil([&] { return WindowTracker::shared().isHidden(pid); }));
            EXPECT_TRUE(testing_support::waitUntil([&] { return display.activeWindow() == ownWindow.winId(); }));
        } else {
            std::cout << "The window came back " << sinceRun.elapsed() << " ms after the run: re-hiding not checked\n";
        }
    } else {
        std::cout << "The window showed " << sinceRun.elapsed() << " ms after the run: hiding not checked\n";
    }

    // Two seconds, never fewer: the hiding time is a precise timer, and load only makes it longer.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !runner.appForHiding(); }));
    EXPECT_GE(sinceRun.elapsed(), 1990);

    // Afterwards it is left alone.
    display.raise(window);
    EXPECT_TRUE(testing_support::waitUntil([&] { return display.activeWindow() == window; }));
    testing_support::spinEventLoop(300ms);
    EXPECT_FALSE(WindowTracker::shared().isHidden(pid));
    EXPECT_EQ(display.activeWindow(), window);
}

TEST_F(AppRunnerHidingTest, AVisibleRunHidesNothing)
{
    AppRunner runner;
    const qint64 pid = runWindowProgram(runner, false);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return display.windowOf(pid) != XCB_WINDOW_NONE; }));
    testing_support::spinEventLoop(300ms);
    EXPECT_FALSE(WindowTracker::shared().isHidden(pid));
    EXPECT_FALSE(runner.appForHiding());
}

// A plug-in whose window opens behind the one in use is brought forward by the runner while it
// waits, and the wait ends once it is active, with no error.
TEST_F(AppRunnerHidingTest, APluginRunnerBringsThePluginForwardWhileItWaits)
{
    const QString bundle = testing_support::writePluginBundle(testing_support::temporaryRoot(),
        QStringLiteral("Behind"), QStringLiteral("behind"), QStringLiteral("<key>CanShowPreferences</key><true/>"), false);
    QFile program(bundle + QStringLiteral("/Contents/Linux/behind"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly | QIODevice::Truncate));
    program.write("#!/bin/sh\nQUILLARY_TEST_WINDOW_WITHOUT_ACTIVATING=1 exec '" QUILLARY_TEST_WINDOW_PROGRAM "'\n");
    program.close();
    program.setPermissions(program.permissions() | QFile::ExeOwner | QFile::ExeUser);
    const std::optional<Application> plugin = Application::fromPath(bundle);
    ASSERT_TRUE(plugin);

    QList<qint64> activated;
    QObject::connect(&WindowTracker::shared(), &WindowTracker::applicationActivated, &ownWindow,
        [&](qint64 pid) { activated << pid; });
    int finished = 0;
    std::optional<Error> reported;
    PluginAppRunner runner(*plugin, WorkspaceActionMode::configure(), [&](PluginAppRunner &, const std::optional<Error> &error) {
        reported = error;
        ++finished;
    });
    runner.run();
    launchedPid = runner.processIdentifier();
    ASSERT_GT(launchedPid, 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return finished > 0; }, 20s));
    EXPECT_FALSE(reported);
    // Ended by the plug-in coming forward, not by the time running out.
    EXPECT_TRUE(activated.contains(launchedPid));
    EXPECT_EQ(display.activeWindow(), display.windowOf(launchedPid));
    EXPECT_EQ(runner.processIdentifier(), 0);
    EXPECT_EQ(finished, 1);
}
