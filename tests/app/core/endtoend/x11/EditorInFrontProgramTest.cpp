#include "platform/WindowList.h"
#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/app/core/endtoend/x11/X11Desktop.h"
#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// "quillary --edit-workspaces" as the first start, under openbox: the search window opens at
// start as always, and the editor the user asked for comes up in front of it.
TEST(EditorInFrontProgramTest, EditWorkspacesAtStartShowsTheEditorInFrontOfTheSearchWindow)
{
    if (!testing_support::hasWindowManager())
        GTEST_SKIP() << "no window manager installed (scripts/deps installs openbox)";
    program_test::prepareDesktop();
    QProcess windowManager;
    ASSERT_TRUE(x11_desktop::startWindowManager(windowManager));
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(program_test::programPath(), {QStringLiteral("--edit-workspaces")});
    ASSERT_TRUE(program.waitForStarted());
    // Both windows up: the editor is the larger one (762 x 485 against the search window's
    // 560 x 480 at first).
    const auto area = [](const platform::WindowList::Window &window) {
        return qint64(window.frame.width()) * window.frame.height();
    };
    const bool bothShown = testing_support::waitUntil([&] { return x11_desktop::windowsOf(program.processId()).size() >= 2; }, testing_support::patience);
    EXPECT_TRUE(bothShown);
    // The stacking settles once the window manager has handed the keyboard on.
    const bool editorInFront = testing_support::waitUntil(
        [&] {
            const QList<platform::WindowList::Window> own = x11_desktop::windowsOf(program.processId());
            return own.size() >= 2 && area(own.at(0)) > area(own.at(1));
        },
        10s);
    EXPECT_TRUE(editorInFront) << "the search window covers the editor: " << x11_desktop::stacking(program.processId())
                               << (program.state() == QProcess::NotRunning ? "\nthe program has ended" : "");
    program_test::stop(program);
    windowManager.terminate();
    windowManager.waitForFinished(5000);
}

} // namespace
