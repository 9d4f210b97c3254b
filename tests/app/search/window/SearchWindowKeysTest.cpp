#include "app/editor/EditorServices.h"
#include "app/editor/notes/NoteTextView.h"
#include "app/editor/notes/WorkspaceNotePane.h"
#include "app/editor/notes/WorkspacePageNotePane.h"
#include "app/search/page/WorkspacePage.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "tests/support/SearchWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The real search window with the editor's note pane in its workspace page, as the program
// makes it.
class SearchWindowKeysTest : public SearchWindowAppTest
{
protected:
    WorkspacePage &page() const { return *owner->pagesView()->workspacePage(); }
    NoteTextView &noteText() const
    {
        return *qobject_cast<WorkspacePageNotePane *>(page().noteEditor())->pane().textView();
    }
};

// The note's editor makes the selection bold with Ctrl+B, which is also the window's key for
// the workspace browser: while the note has the keyboard the key is the note's (two commands
// on one key would both be lost).
TEST_F(SearchWindowKeysTest, CtrlBInTheWorkspacesNoteIsTheNotesOwn)
{
    serveSearchWindow([](App &made) { return installWorkspacePageNotes(made); });
    const WorkspacePointer writing = store->workspace(u"w-1"_s);
    ASSERT_TRUE(writing);
    writing->setNote(u"draft the intro"_s);
    showAndWait();
    owner->showWorkspace(writing);
    page().controller().setNoteVisible(true);
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::focusWidget() == &noteText(); }));
    QTextCursor cursor = noteText().textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    noteText().setTextCursor(cursor);

    QTest::keyClick(&noteText(), Qt::Key_B, Qt::ControlModifier);

    EXPECT_EQ(noteText().text(), u"**draft** the intro"_s);
    EXPECT_EQ(owner->pagesView()->currentPage(), &page());
    // Through the pane's commit interval to the workspace.
    EXPECT_TRUE(testing_support::waitUntil([&] { return writing->note() == u"**draft** the intro"_s; }));
}

} // namespace
