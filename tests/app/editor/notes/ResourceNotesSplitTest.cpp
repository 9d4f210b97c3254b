/*
 * Checks a resource column with a note pane in it: the pane shows the note of the selected
 * workspace, and a button or Escape hides it and moves the keyboard focus. A selection change
 * travels from EditorSelection to the column's pane, and typing travels back through the workspace
 * into the store's file.
 */
#include "app/editor/notes/ResourceNotesSplit.h"

#include "app/core/App.h"
#include "app/editor/notes/NoteTextView.h"
#include "app/editor/notes/WorkspaceNotePane.h"
#include "app/editor/window/EditorSelection.h"
#include "app/editor/window/SimpleColumns.h"
#include "tests/app/editor/notes/NotesTestSupport.h"
#include "tests/support/CoreTestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The context needs a navigation object; these tests stay within the column, so its moves do
// nothing.
class NoNavigation : public EditorNavigation
{
public:
    void moveFocusToResourceList() override { }
    void moveFocusToWorkspaceList(bool) override { }
};

class ResourceNotesSplitTest : public NotesStoreTest
{
protected:
    void SetUp() override
    {
        NotesStoreTest::SetUp();
        app = std::make_unique<App>(*store, recordingServices(log));
        selection = std::make_unique<EditorSelection>(*store);
        // The context is put together from the objects above and the column is built on it, so
        // TearDown frees them in the opposite order.
        context = std::make_unique<EditorContext>(EditorContext {*app, *store, *selection, navigation});
        column = std::make_unique<ResourceNotesSplit>(*context, new SimpleResourceColumn(*context));
        column->resize(360, 600);
        column->show();
        // The focus checks need an active window, not just a visible one.
        column->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(column.get()));
    }
    void TearDown() override
    {
        column.reset();
        context.reset();
        selection.reset();
        app.reset();
        NotesStoreTest::TearDown();
    }
    NoteTextView &view() const { return *column->notePane()->textView(); }

    RecordingLog log;
    NoNavigation navigation;
    std::unique_ptr<App> app;
    std::unique_ptr<EditorSelection> selection;
    std::unique_ptr<EditorContext> context;
    std::unique_ptr<ResourceNotesSplit> column;
};

TEST_F(ResourceNotesSplitTest, TheNoteFollowsTheSelectedWorkspace)
{
    // With no workspace selected the pane is empty and takes no typing.
    EXPECT_EQ(view().text(), QString());
    EXPECT_TRUE(view().isReadOnly());
    selection->setWorkspace(desk);
    EXPECT_EQ(view().text(), noteOf(desk));
    EXPECT_FALSE(view().isReadOnly());
    selection->setWorkspace(plan);
    EXPECT_EQ(view().text(), u"plan note"_s);
    QTest::keyClicks(&view(), u"A "_s);
    EXPECT_EQ(storedNote(u"plan"_s), u"A plan note"_s) << "the note opens at its beginning";
    // Typing after the switch must not reach the workspace shown before.
    EXPECT_EQ(storedNote(u"desk"_s), u"first line\nsecond"_s);

    // The selection lets go of a workspace that leaves the store, and so does the note.
    store->remove(*plan);
    EXPECT_EQ(column->notePane()->workspace(), nullptr);
    EXPECT_EQ(view().text(), QString());
}

TEST_F(ResourceNotesSplitTest, TheButtonAndEscapeShowAndHideTheNote)
{
    selection->setWorkspace(desk);
    ASSERT_TRUE(column->isNoteVisible());
    EXPECT_TRUE(column->toggleNoteButton()->isChecked());

    column->toggleNoteButton()->click();
    EXPECT_FALSE(column->isNoteVisible());
    EXPECT_FALSE(column->notePane()->isVisible());
    // A hidden view cannot keep the keyboard, so hiding the note hands the focus to the table;
    // showing it again brings the focus back.
    EXPECT_TRUE(column->tableView()->hasFocus());

    column->toggleNoteButton()->click();
    EXPECT_TRUE(column->isNoteVisible());
    EXPECT_TRUE(view().hasFocus());

    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_FALSE(column->isNoteVisible());
    EXPECT_FALSE(column->toggleNoteButton()->isChecked());
    EXPECT_TRUE(column->tableView()->hasFocus());
    EXPECT_EQ(noteOf(desk), u"first line\nsecond"_s) << "Escape types nothing";
}

} // namespace
