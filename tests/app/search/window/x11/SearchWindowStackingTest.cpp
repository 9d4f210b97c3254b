#include "app/core/AlertPresenter.h"
#include "app/search/results/SearchResultController.h"
#include "app/search/window/SearchWindow.h"
#include "app/search/window/SearchWindowOwner.h"
#include "platform/WindowList.h"
#include "tests/support/SearchWindowTestSupport.h"
#include "tests/support/TestActionType.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Where the window stands among the windows the window manager stacks, the top-most 0; -1 when
// it is not listed (or no window manager lists windows yet).
int stackingPlace(const QWidget &widget)
{
    if (!platform::WindowList::seesOtherPrograms())
        return -1;
    const quint64 id = widget.winId();
    const QList<platform::WindowList::Window> windows = platform::WindowList::windows();
    for (int i = 0; i < windows.size(); ++i) {
        if (windows.at(i).windowNumber == id)
            return i;
    }
    return -1;
}

bool isAbove(const QWidget &upper, const QWidget &lower)
{
    const int up = stackingPlace(upper);
    const int low = stackingPlace(lower);
    return up >= 0 && low >= 0 && up < low;
}

// The real search window and real message boxes on a private X server under openbox.
class SearchWindowStackingTest : public SearchWindowAppTest
{
protected:
    void SetUp() override
    {
        if (!testing_support::hasWindowManager())
            GTEST_SKIP() << "no window manager installed (scripts/deps installs openbox)";
        SearchWindowAppTest::SetUp();
        ASSERT_TRUE(testing_support::startWindowManager(windowManager));
        // The window manager manages windows once it lists one: a probe window first.
        QWidget probe;
        probe.resize(40, 40);
        probe.show();
        ASSERT_TRUE(testing_support::waitUntil([&] { return stackingPlace(probe) >= 0; }, 30s));
        probe.hide();
        serveSearchWindow();
        // The program's own message boxes, not the fixture's recording presenter.
        AlertPresenter::setShared(nullptr);
    }
    void TearDown() override
    {
        SearchWindowAppTest::TearDown();
        if (windowManager.state() != QProcess::NotRunning) {
            windowManager.terminate();
            windowManager.waitForFinished(5000);
        }
    }

    void showSearchWindow()
    {
        service().show();
        const auto shown = [&] { return window->isActiveWindow() && stackingPlace(*window) >= 0; };
        // On a loaded machine the first request for the keyboard may come before the window
        // manager took the window on: asked again once.
        if (!testing_support::waitUntil(shown, 10s))
            window->activateWindow();
        ASSERT_TRUE(testing_support::waitUntil(shown, 20s));
        ASSERT_TRUE(testing_support::waitUntil([&] { return window->windowOpacity() == 1.0; }));
    }

    QProcess windowManager;
};

// The finish-first question asked from the results stands over the search window, which stays
// on top of every other window, and has the keyboard.
TEST_F(SearchWindowStackingTest, AnAlertRaisedFromTheSearchWindowStandsAboveIt)
{
    auto kind = std::make_shared<TestActionType>();
    kind->target = u"t"_s;
    const auto running = std::make_shared<Workspace>(u"running"_s, u"Morning Review"_s,
        QList<WorkspaceElementPointer> {std::make_shared<Action>(
            u"end"_s, u"End"_s, Action::Launch::onFinish, false, true, kind, 0, std::nullopt)},
        false, false, std::nullopt, std::nullopt, 0, QString());
    store->add(running);
    served->setStartedWorkspace(running);
    showSearchWindow();

    // The question is asked and the start returns at once; the box is up meanwhile.
    owner->resultsController()->startWorkspace(store->workspace(u"w-1"_s));
    QMessageBox *box = nullptr;
    ASSERT_TRUE(testing_support::waitUntil([&] {
        box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box != nullptr;
    }));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(testing_support::waitUntil([&] { return isAbove(*box, *window); }, 20s))
        << "the alert is covered by the search window";
    EXPECT_TRUE(testing_support::waitUntil([&] { return box->isActiveWindow(); }, 20s));
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->window() : nullptr, box)
        << "the keyboard is the alert's";
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        testing_support::spinEventLoop(500ms);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QDir(folder).filePath(u"alert-from-search.png"_s)));
    }
    EXPECT_EQ(served->startedWorkspace(), running) << "nothing happens before the answer";
    // Escape, as typed, is Cancel.
    QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Escape);
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
    // Cancelled: the running workspace is still the running one.
    EXPECT_EQ(served->startedWorkspace(), running);
}

// A window of the program the user brings up (the editor) comes in front of the search window
// and takes the keyboard; the search window, brought back, floats over it again.
TEST_F(SearchWindowStackingTest, AnotherWindowOfTheProgramComesInFrontOfIt)
{
    showSearchWindow();
    QMainWindow editor;
    editor.setWindowTitle(u"Quillary Editor"_s);
    editor.setGeometry(window->geometry().adjusted(-40, -40, 40, 40));
    editor.show();
    editor.raise();
    editor.activateWindow();
    ASSERT_TRUE(testing_support::waitUntil([&] { return editor.isActiveWindow(); }, 10s));
    EXPECT_TRUE(testing_support::waitUntil([&] { return isAbove(editor, *window); }, 10s))
        << "the editor stays under the search window";
    EXPECT_TRUE(window->isVisible());

    service().show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->isActiveWindow(); }, 10s));
    EXPECT_TRUE(testing_support::waitUntil([&] { return isAbove(*window, editor); }, 10s));
}

} // namespace
