#include "platform/EventMonitor.h"
#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using platform::Event;
using platform::EventMonitor;
using platform::EventType;

// On a real X server the application loses activation when its focused window goes away
// or another client takes the focus: global left-mouse-down monitors hear of it.
TEST(EventMonitorX11, LosingActivationReachesGlobalLeftMouseDownMonitors)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);

    std::vector<Event> seen;
    const EventMonitor::Token token = EventMonitor::addGlobalMonitor(
        platform::eventMask(EventType::LeftMouseDown), [&](const Event &event) { seen.push_back(event); });
    window.hide();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen[0].type, EventType::LeftMouseDown);
    EXPECT_EQ(seen[0].window, nullptr);
    EventMonitor::removeMonitor(token);
}
