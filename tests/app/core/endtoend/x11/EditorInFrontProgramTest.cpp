#include "platform/WindowList.h"
#include "tests/app/core/endtoend/ProgramTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QRasterWindow>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The program's managed windows, top-most first.
QList<platform::WindowList::Window> windowsOf(qint64 pid)
{
    QList<platform::WindowList::Window> own;
    if (!platform::WindowList::seesOtherPrograms())
        return own;
    for (const platform::WindowList::Window &window : platform::WindowList::windows()) {
        if (window.ownerProcessIdentifier == pid && !window.isMinimized)
            own.append(window);
    }
    return own;
}

QString xprop(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What the window manager says of the program's windows, top-most first, and which is active:
// what a failure shows.
std::string stacking(qint64 pid)
{
    QString text = xprop({QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
    for (const platform::WindowList::Window &window : windowsOf(pid)) {
        const QString id = QString::number(window.windowNumber);
        text += QStringLiteral("\n0x%1 %2x%3 ").arg(window.windowNumber, 0, 16).arg(window.frame.width()).arg(window.frame.height())
            + xprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_NAME")}) + QLatin1Char(' ')
            + xprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")});
    }
    return text.toStdString();
}

// "quillary --edit-workspaces" as the first start, under openbox: the search window opens at
// start as always, and the editor the user asked for comes up in front of it.
TEST(EditorInFrontProgramTest, EditWorkspacesAtStartShowsTheEditorInFrontOfTheSearchWindow)
{
    if (!testing_support::hasWindowManager())
        GTEST_SKIP() << "no window manager installed (scripts/deps installs openbox)";
    program_test::prepareDesktop();
    QProcess windowManager;
    ASSERT_TRUE(testing_support::startWindowManager(windowManager));
    {
        // The window manager is at work once it lists a window: a probe of this process first.
        QRasterWindow probe;
        probe.resize(40, 40);
        probe.show();
        ASSERT_TRUE(testing_support::waitUntil([] { return platform::WindowList::seesOtherPrograms(); }, 30s));
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(program_test::programPath(), {QStringLiteral("--edit-workspaces")});
    ASSERT_TRUE(program.waitForStarted());
    // Both windows up: the editor is the larger one (762 x 485 against the search window's
    // 560 x 480 at first).
    const auto area = [](const platform::WindowList::Window &window) {
        return qint64(window.frame.width()) * window.frame.height();
    };
    const bool bothShown = testing_support::waitUntil([&] { return windowsOf(program.processId()).size() >= 2; }, 20s);
    EXPECT_TRUE(bothShown);
    // The stacking settles once the window manager has handed the keyboard on.
    const bool editorInFront = testing_support::waitUntil(
        [&] {
            const QList<platform::WindowList::Window> own = windowsOf(program.processId());
            return own.size() >= 2 && area(own.at(0)) > area(own.at(1));
        },
        10s);
    EXPECT_TRUE(editorInFront) << "the search window covers the editor: " << stacking(program.processId())
                               << (program.state() == QProcess::NotRunning ? "\nthe program has ended" : "");
    program_test::stop(program);
    windowManager.terminate();
    windowManager.waitForFinished(5000);
}

} // namespace
