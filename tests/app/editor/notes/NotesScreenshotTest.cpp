/*
 * Builds an app with an editor window on the fixture's store, gives one workspace a sample note,
 * selects it and grabs the window into an image file. The steps depend on their order: the owner
 * is attached before its window is used, and the window is on screen before the workspace is
 * selected.
 */
#include "app/core/App.h"
#include "app/editor/notes/NoteTextView.h"
#include "app/editor/window/EditorColumns.h"
#include "app/editor/window/EditorSplitView.h"
#include "app/editor/window/EditorWindow.h"
#include "app/editor/window/EditorWindowOwner.h"
#include "tests/support/CoreTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Not part of the suite's checks: with QUILLARY_SCREENSHOT_DIR set, saves the editor window
// showing a workspace whose note has check boxes, colour codes and markdown, as notes-editor.png.
TEST_F(FixtureAppTest, NotesScreenshot)
{
    const QString folder = qEnvironmentVariable("QUILLARY_SCREENSHOT_DIR");
    // An unset and an empty variable read the same, and both skip the test.
    if (folder.isEmpty())
        GTEST_SKIP() << "QUILLARY_SCREENSHOT_DIR is not set";
    RecordingLog served;
    AppServices services = recordingServices(served);
    auto made = std::make_unique<EditorWindowOwner>(EditorColumnFactories::defaults());
    // The plain pointer is taken before ownership moves to the services, since made is empty after
    // that.
    EditorWindowOwner *owner = made.get();
    services.editor = std::move(made);
    App editorApp(*store, std::move(services));
    owner->attach(editorApp);
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    ASSERT_TRUE(writing);
    writing->setNote(
        u"# Launch week\n"
        "[x] Draft the **announcement**\n"
        "[ ] Review the *screenshots* with the team, then send the final set to the printer before Friday\n"
        "  [ ] Check the `build` number\n"
        "[ ] Pick the accent: #8F3596 or #2A9D8F, background #F4A261\n"
        "\n"
        "* Venue confirmed\n"
        "* ::Order badges::\n"
        "> Ship it when it is ready"_s);
    EditorWindow &window = owner->window();
    window.resize(1280, 760);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.splitView().workspaceListColumn()->selectWorkspace(writing));
    // Gives the selected note time to be laid out and painted before the window is grabbed.
    testing_support::spinEventLoop(std::chrono::milliseconds(300));
    const QImage shot = window.grab().toImage();
    ASSERT_TRUE(shot.save(folder + u"/notes-editor.png"_s));
}

} // namespace
