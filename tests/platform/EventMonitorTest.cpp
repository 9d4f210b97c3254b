/*
 * Sends keys and clicks to a line edit and checks which of them event monitors see. A local
 * monitor's return value decides what follows: true consumes the event, false lets it go on to the
 * widget. Tokens stored in the fixture are removed after each test.
 */
#include "platform/EventMonitor.h"

#include "tests/support/TestSupport.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>
#include <vector>

using platform::Event;
using platform::EventMonitor;
using platform::EventType;

namespace {

class EventMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        edit.show();
        edit.activateWindow();
        // Keys go to the active window. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    }
    void TearDown() override
    {
        for (EventMonitor::Token token : tokens)
            EventMonitor::removeMonitor(token);
    }

    QLineEdit edit;
    std::vector<EventMonitor::Token> tokens;
};

} // namespace

TEST_F(EventMonitorTest, ALocalMonitorSeesEachKeyOnceAndMayConsumeIt)
{
    std::vector<Event> seen;
    bool consume = false;
    tokens.push_back(EventMonitor::addLocalMonitor(platform::eventMask(EventType::KeyDown), [&](const Event &event) {
        seen.push_back(event);
        return consume;
    }));
    // Sent to the window, not the widget: Qt then passes the key on to the line edit, so one key
    // travels through several objects.
    QTest::keyClick(edit.windowHandle(), Qt::Key_A);
    ASSERT_EQ(seen.size(), 1u) << "the widget and its parents must not show the same key again";
    EXPECT_EQ(seen[0].keyCode, 0);
    EXPECT_EQ(seen[0].window, edit.windowHandle());
    EXPECT_EQ(edit.text(), QStringLiteral("a"));

    consume = true;
    QTest::keyClick(edit.windowHandle(), Qt::Key_B);
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(edit.text(), QStringLiteral("a")) << "a consumed key reaches no widget";

    EventMonitor::removeMonitor(tokens.back());
    QTest::keyClick(edit.windowHandle(), Qt::Key_C);
    EXPECT_EQ(seen.size(), 2u);
    // The b was consumed and is missing; the c came after the removal and arrives normally.
    EXPECT_EQ(edit.text(), QStringLiteral("ac"));
}

TEST_F(EventMonitorTest, ALocalMonitorSeesOnlyItsMask)
{
    std::vector<EventType> seen;
    tokens.push_back(
        EventMonitor::addLocalMonitor(platform::eventMask(EventType::LeftMouseDown), [&](const Event &event) {
            seen.push_back(event.type);
            return false;
        }));
    QTest::keyClick(edit.windowHandle(), Qt::Key_A);
    // A right press is a mouse press too, but of another type, so the mask must leave it out, just
    // like the left button's release.
    QTest::mouseClick(edit.windowHandle(), Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseClick(edit.windowHandle(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(seen, std::vector<EventType> {EventType::LeftMouseDown});
}

TEST_F(EventMonitorTest, GlobalMonitorsAreInstalledOnlyForWhatCanBeSeenOfOtherApplications)
{
    // Token 0 means that no monitor was installed.
    EXPECT_EQ(EventMonitor::addGlobalMonitor(platform::eventMask(EventType::ScrollWheel), [](const Event &) {}), 0u)
        << "no display server shows other applications' scrolling";
    const EventMonitor::Token token
        = EventMonitor::addGlobalMonitor(platform::eventMask(EventType::LeftMouseDown), [](const Event &) {});
    EXPECT_NE(token, 0u);
    // Counted while the monitor is installed, so two removals of one token must lower it by
    // exactly one.
    const int count = EventMonitor::monitorCount();
    EventMonitor::removeMonitor(token);
    EventMonitor::removeMonitor(token); // twice is harmless
    EXPECT_EQ(EventMonitor::monitorCount(), count - 1);
}
