#include "app/core/ModalWindowController.h"

#include "app/core/ModalRun.h"
#include "tests/support/TestSupport.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int safetyResponse = 4242;

// Runs the window modally, does what the test asks inside the run, and stops the run with
// safetyResponse should nothing else stop it.
int runModally(ModalWindowController &controller, std::function<void()> inside)
{
    QTimer::singleShot(0, [inside = std::move(inside)] { inside(); });
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, &safety, [] { ModalRun::stop(safetyResponse); });
    safety.start(3000);
    return controller.runModal();
}

class StubbornWindow : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

} // namespace

TEST(ModalWindowController, ClosingTheWindowEndsTheModalRun)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget &)> close;
    };
    const std::vector<Case> cases {
        {"close button", [](QWidget &window) { window.windowHandle()->close(); }},
        {"close()", [](QWidget &window) { window.close(); }},
    };
    for (const Case &c : cases) {
        QWidget window;
        ModalWindowController controller(&window);
        bool wasModal = false;
        const int response = runModally(controller, [&] {
            wasModal = ModalRun::modalWindow() == &window && window.isVisible() && window.isModal();
            c.close(window);
        });
        EXPECT_TRUE(wasModal) << c.name;
        EXPECT_EQ(response, ModalRun::stopResponse) << c.name;
        EXPECT_FALSE(ModalRun::isRunning()) << c.name;
        EXPECT_FALSE(window.isModal()) << c.name << ": the window's own modality comes back";
    }
}

TEST(ModalWindowController, AWindowDestroyedOnCloseEndsTheRunToo)
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    ModalWindowController controller(window);
    const int response = runModally(controller, [window] { window->close(); });
    EXPECT_EQ(response, ModalRun::stopResponse);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller.window(), nullptr);
}

TEST(ModalWindowController, AnotherControllersWindowOrARefusedCloseLeavesTheRunGoing)
{
    QWidget modal;
    ModalWindowController controller(&modal);
    QWidget other;
    ModalWindowController otherController(&other);
    StubbornWindow stubborn;
    ModalWindowController stubbornController(&stubborn);

    const int response = runModally(controller, [&] {
        other.show();
        other.close();
        EXPECT_TRUE(ModalRun::isRunning()) << "another controller's window";
        otherController.stopModalIfNeeded();
        EXPECT_TRUE(ModalRun::isRunning());
        ModalRun::stop(7);
    });
    EXPECT_EQ(response, 7);

    const int stubbornResponse = runModally(stubbornController, [&] {
        stubborn.close();
        EXPECT_TRUE(stubborn.isVisible());
        EXPECT_TRUE(ModalRun::isRunning()) << "a refused close closes nothing";
        ModalRun::stop(8);
    });
    EXPECT_EQ(stubbornResponse, 8);
}

TEST(ModalWindowController, WithoutARunOrAWindowStoppingIsHarmless)
{
    ModalWindowController noWindow;
    noWindow.stopModalIfNeeded();
    QWidget window;
    ModalWindowController controller(&window);
    window.show();
    window.close();
    EXPECT_FALSE(ModalRun::isRunning());
    EXPECT_EQ(ModalRun::modalWindow(), nullptr);
}
