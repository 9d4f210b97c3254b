/*
 * Checks a controller that shows a window modally without running an event loop of its own and
 * reports its end through the finished signal. A signal spy counts the reports: one for each way
 * of closing or destroying an opened window, and none when the close is refused or the window
 * wasn't opened through the controller.
 */
#include "app/core/ModalWindowController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>

namespace {

// Ignoring the close event makes QWidget::close() fail and leaves the window on screen.
class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

TEST(ModalWindowController, OpensModalWithoutALoopAndClosingFinishesItOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget &)> close;
    };
    // The first case closes the native window, which exists only once the widget has been shown.
    // The casts hold because the loop below uses a QDialog.
    const std::vector<Case> cases {
        {"close button", [](QWidget &window) { window.windowHandle()->close(); }},
        {"close()", [](QWidget &window) { window.close(); }},
        {"a dialog rejected (Escape)", [](QWidget &window) { static_cast<QDialog &>(window).reject(); }},
        {"a dialog accepted", [](QWidget &window) { static_cast<QDialog &>(window).accept(); }},
    };
    for (const Case &c : cases) {
        QDialog window;
        ModalWindowController controller(&window);
        QSignalSpy finished(&controller, &ModalWindowController::finished);
        // open() returns at once: a timer due now has not fired yet.
        bool timerFired = false;
        // A zero timer fires as soon as an event loop runs, so it would have fired if open() had
        // run one.
        QTimer::singleShot(0, &window, [&] { timerFired = true; });
        controller.open();
        EXPECT_FALSE(timerFired) << c.name;
        EXPECT_TRUE(window.isVisible() && window.isModal()) << c.name;
        EXPECT_TRUE(controller.isOpen()) << c.name;
        QCoreApplication::processEvents();
        EXPECT_TRUE(timerFired) << c.name << ": the event loop goes on while the window is up";
        c.close(window);
        EXPECT_EQ(finished.size(), 1) << c.name;
        EXPECT_FALSE(controller.isOpen()) << c.name;
        EXPECT_FALSE(window.isVisible()) << c.name;
        // Closing a window that is already closed must not report a second time.
        window.close();
        EXPECT_EQ(finished.size(), 1) << c.name << ": once";
    }
}

TEST(ModalWindowController, AWindowDestroyedOnCloseFinishesToo)
{
    // On the heap, because WA_DeleteOnClose makes Qt delete it after the close.
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    ModalWindowController controller(window);
    QSignalSpy finished(&controller, &ModalWindowController::finished);
    controller.open();
    window->close();
    // Qt holds deferred deletions back until control returns to an event loop, so they are sent by
    // hand here. After that the count must still be 1, with close and destruction together, and
    // window() must be null rather than dangling.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(controller.window(), nullptr);

    auto *deleted = new QWidget;
    ModalWindowController deletedController(deleted);
    QSignalSpy deletedFinished(&deletedController, &ModalWindowController::finished);
    deletedController.open();
    // No close comes before this, so the destruction alone has to finish it.
    delete deleted;
    EXPECT_EQ(deletedFinished.size(), 1);
}

TEST(ModalWindowController, ARefusedCloseOrAWindowNeverOpenedFinishesNothing)
{
    StubbornWindow stubborn;
    ModalWindowController stubbornController(&stubborn);
    QSignalSpy stubbornFinished(&stubbornController, &ModalWindowController::finished);
    stubbornController.open();
    stubborn.close();
    EXPECT_TRUE(stubborn.isVisible());
    EXPECT_TRUE(stubbornController.isOpen());
    EXPECT_EQ(stubbornFinished.size(), 0);

    QWidget window;
    ModalWindowController controller(&window);
    QSignalSpy finished(&controller, &ModalWindowController::finished);
    // Shown directly and not through open(), so its closing is none of the controller's business.
    window.show();
    window.close();
    EXPECT_EQ(finished.size(), 0);
    ModalWindowController noWindow;
    // Without a window open() does nothing, and the controller doesn't count as open.
    noWindow.open();
    EXPECT_FALSE(noWindow.isOpen());
}
