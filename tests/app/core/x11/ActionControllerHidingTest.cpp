/*
 * Starts resources through the action controller and watches which programs' windows get
 * minimised. The fixture brings up a window manager, a window of its own and two helper processes,
 * one registered as the default program for folders, and goes on only when the window tracker
 * lists all three. One test expects both helpers to be hidden, the file manager after the editor;
 * the other starts a folder and expects the file manager to stay visible. Results are read from
 * the tracker by process identifier.
 */
#include "app/core/ActionController.h"
#include "app/core/QuillaryDefaultsKey.h"
#include "app/resources/kinds/FolderActionType.h"
#include "platform/UserDefaults.h"
#include "platform/WindowTracker.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/DesktopEntryFixture.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRasterWindow>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using namespace testing_support::desktop;
using platform::WindowTracker;

// True once the tracker lists an entry for the process, which can be later than the start of the
// process itself.
bool shows(qint64 pid)
{
    const auto applications = WindowTracker::shared().applications();
    return std::any_of(applications.begin(), applications.end(),
        [pid](const WindowTracker::ApplicationWindows &windows) { return windows.processIdentifier == pid; });
}

// This program's window and two other programs' windows (one of them the desktop's file
// manager) under a real window manager.
class ActionControllerHidingTest : public ::testing::Test
{
protected:
    // The skip returns from here before anything is started, but TearDown still runs, so it has to
    // cope with an empty app and processes that never ran.
    void SetUp() override
    {
        isolate();
        if (!testing_support::hasWindowManager())
            GTEST_SKIP() << "no window manager installed (scripts/deps installs openbox)";
        // The file manager is a copy of the window program under a name of its own, so that
        // its process runs another program file than the editor's.
        fileManagerProgram = binFolder() + QStringLiteral("/quillary-test-files");
        // QFile::copy does not overwrite, so a copy left from an earlier test would make it fail.
        QFile::remove(fileManagerProgram);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLARY_TEST_WINDOW_PROGRAM), fileManagerProgram));
        QFile::setPermissions(fileManagerProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeEntry({QStringLiteral("quillary-test-files.desktop"), QStringLiteral("Files"), fileManagerProgram,
            {QStringLiteral("inode/directory")}, {}, {}, {}});
        // The entry says that the program can open folders; this makes it the default for them.
        writeDefaults({{QStringLiteral("inode/directory"), QStringLiteral("quillary-test-files.desktop")}});
        QuillaryDefaults::registerDefaults(platform::UserDefaults::standard());
        QuillaryDefaults::setValue(QuillaryDefaultsKey::hideOtherApplications, true);

        ownWindow.resize(200, 120);
        ownWindow.show();
        ASSERT_TRUE(testing_support::waitUntil([&] { return ownWindow.isExposed(); }, 10s));
        ASSERT_TRUE(testing_support::startWindowManager(windowManager));
        ASSERT_TRUE(testing_support::waitUntil([] { return WindowTracker::shared().isAvailable(); }, 10s));

        editor.start(QStringLiteral(QUILLARY_TEST_WINDOW_PROGRAM), {});
        files.start(fileManagerProgram, {});
        ASSERT_TRUE(editor.waitForStarted() && files.waitForStarted());
        // A started process may not have its window yet, so the tests begin only when the tracker
        // knows all three programs.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] {
                return shows(QCoreApplication::applicationPid()) && shows(editor.processId())
                    && shows(files.processId());
            },
            10s));

        registerTestActionType();
        store = &WorkspaceStore::shared();
        app = std::make_unique<App>(*store, recordingServices(log));
    }

    void TearDown() override
    {
        // The application goes first, while the processes and the log its services were made with
        // still exist.
        app.reset();
        for (QProcess *process : {&editor, &files, &windowManager}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                process->waitForFinished(5000);
            }
        }
    }

    ActionPointer resource(std::shared_ptr<ActionType> kind)
    {
        return std::make_shared<Action>(QStringLiteral("r"), QStringLiteral("R"), Action::Launch::onStart, false, true,
            std::move(kind), 0, std::nullopt);
    }
    std::shared_ptr<ActionType> testKind()
    {
        auto kind = std::make_shared<TestActionType>();
        kind->target = QStringLiteral("t");
        return kind;
    }
    static bool isHidden(const QProcess &process) { return WindowTracker::shared().isHidden(process.processId()); }

    QString fileManagerProgram;
    QRasterWindow ownWindow;
    QProcess windowManager;
    QProcess editor;
    QProcess files;
    RecordingLog log;
    WorkspaceStore *store = nullptr;
    std::unique_ptr<App> app;
};

TEST_F(ActionControllerHidingTest, AStartMinimisesTheOthersAndTheFileManagerAMomentLater)
{
    ASSERT_TRUE(ActionController::runningFileManager().has_value());
    // Both helpers run the same program code, so this shows that the copy is told apart from the
    // editor.
    EXPECT_EQ(ActionController::runningFileManager()->processIdentifier, files.processId());

    ActionController::make(*app)->runResources({resource(testKind())}, true, true, {});
    EXPECT_TRUE(testing_support::waitUntil([&] { return isHidden(editor); }));
    // Read as soon as the editor is seen hidden, so it holds only while the file manager is hidden
    // in a later, delayed step.
    EXPECT_FALSE(isHidden(files));
    EXPECT_TRUE(testing_support::waitUntil([&] { return isHidden(files); }));
    // Leaves time for a late minimising of this program's own window to show up before checking
    // that there was none.
    testing_support::spinEventLoop(200ms);
    EXPECT_FALSE(WindowTracker::shared().isHidden(QCoreApplication::applicationPid()));
}

TEST_F(ActionControllerHidingTest, AFolderThatOpensInTheFileManagerKeepsItShown)
{
    const QString folder = testing_support::temporaryRoot() + QStringLiteral("/Projects");
    QDir().mkpath(folder);
    const auto controller = ActionController::make(*app);
    // A short delay keeps the wait below to 100 + 500 = 600 ms.
    controller->setFileManagerHidingDelay(100ms);
    controller->runResources({resource(FolderActionType::fromUrl(QUrl::fromLocalFile(folder)))}, true, true, {});
    // Shows that hiding did take place, so the file manager staying visible is not just a sign
    // that nothing was hidden.
    EXPECT_TRUE(testing_support::waitUntil([&] { return isHidden(editor); }));
    // Something that must not happen cannot be waited for, so the test outlasts the delay after
    // which the file manager would have been hidden.
    testing_support::spinEventLoop(controller->fileManagerHidingDelay() + 500ms);
    EXPECT_FALSE(isHidden(files));
}

} // namespace
