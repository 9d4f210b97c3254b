/*
 * Exercises, on real Qt windows, a controller that puts a view in a window and a handler that
 * passes a static request on to its listeners. Effects that arrive through the event loop, such as
 * the resize after the content grows or the end of a modal run, are waited for; the others are
 * checked right after the call. The listener test depends on order, since a request made before
 * registration or after the owner's destruction must add nothing.
 */
#include "modules/KivApp/WindowHelpers.h"

#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace KivApp;

namespace {

TEST(WidgetWindowController, TheWindowFollowsTheViewUnlessGivenASize)
{
    auto *content = new QLabel(QStringLiteral("Short"));
    content->setFixedSize(200, 100);
    WidgetWindowController sized(content, QStringLiteral("Sized by the view"));
    EXPECT_EQ(sized.window()->size(), QSize(200, 100));
    EXPECT_EQ(sized.window()->windowTitle(), QStringLiteral("Sized by the view"));
    // The content grows: so does the window.
    content->setFixedSize(300, 120);
    sized.show();
    EXPECT_TRUE(testing_support::waitUntil([&] { return sized.window()->size() == QSize(300, 120); }));
    // Centred on the screen.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // Manhattan length adds the horizontal and vertical offsets, so 120 pixels allow for instance
    // 60 on each axis, which leaves room for window decorations and panels.
    EXPECT_LE((sized.window()->frameGeometry().center() - centre).manhattanLength(), 2 * 60);

    WidgetWindowController given(new QLabel(QStringLiteral("x")), QStringLiteral("Given"), QSize(420, 260));
    EXPECT_EQ(given.window()->size(), QSize(420, 260));
}

TEST(WidgetWindowController, AModalPresentationReturnsAtOnceAndEndsWhenStopped)
{
    WidgetWindowController controller(new QLabel(QStringLiteral("x")), QStringLiteral("Modal"));
    QSignalSpy ended(&controller, &WidgetWindowController::modalEnded);
    controller.showModal();
    EXPECT_TRUE(controller.window()->isVisible());
    EXPECT_EQ(controller.window()->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(controller.isModalRunning());
    controller.stopModal();
    EXPECT_FALSE(controller.window()->isVisible());
    // The wait succeeds on a signal emitted while it runs, so modalEnded has to come from the
    // event loop, after stopModal has returned and hidden the window.
    EXPECT_TRUE(ended.wait());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(controller.isModalRunning());
    // Shown again, not modal this time: closing it ends no modal run.
    controller.show();
    controller.window()->close();
    // One turn of the event loop delivers a queued modalEnded, if there were one, before the count
    // is read.
    testing_support::spinEventLoop(std::chrono::milliseconds(0));
    EXPECT_EQ(ended.count(), 1);
}

TEST(ShowMainWindowHandler, EachRequestReachesTheListenersThatExist)
{
    ShowMainWindowHandler handler(QStringLiteral("main"));
    // Before any listener exists a request is not heard.
    ShowMainWindowHandler::showMainWindow();
    QStringList opened;
    auto owner = std::make_unique<QObject>();
    handler.makeListener([&](const QString &id) { opened.append(id); }, owner.get());
    ShowMainWindowHandler::showMainWindow();
    ShowMainWindowHandler::showMainWindow();
    EXPECT_EQ(opened, (QStringList {QStringLiteral("main"), QStringLiteral("main")}));
    owner.reset();
    ShowMainWindowHandler::showMainWindow();
    EXPECT_EQ(opened.size(), 2);
}

} // namespace
