/*
 * Drives the workspace page of a served search window and checks how its note is shown, edited,
 * hidden and saved. The fixture gives two workspaces known notes before a test serves the window,
 * with or without the editor's pane. A test then shows a workspace, turns its note on and sends
 * keys to the text view. Typed text goes from the view to the workspace and from there to
 * workspaces.json, each step after a delay, so the tests poll for the result. The window has to be
 * served before page(), notePane() or noteText() is used.
 */
#include "app/editor/EditorServices.h"
#include "app/editor/notes/NoteTextView.h"
#include "app/editor/notes/WorkspaceNotePane.h"
#include "app/editor/notes/WorkspacePageNotePane.h"
#include "app/model/WorkspaceStore.h"
#include "app/search/page/WorkspacePage.h"
#include "app/search/page/WorkspacePageController.h"
#include "app/search/results/SearchResultsPage.h"
#include "app/search/window/SearchPagesView.h"
#include "framework/foundation/DataPath.h"
#include "tests/support/SearchWindowTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <chrono>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The real search window over the fixture store in the test's data folder, with the editor's
// note pane installed in its workspace page (or, where a test says so, without it). "Writing"
// (w-1) and "Spaced" each get a note of their own.
class WorkspacePageNotesTest : public SearchWindowAppTest
{
protected:
    // The base class must run first, since the store used here comes from it. A failed assertion
    // in SetUp keeps the test body from running, so the tests can rely on both workspaces being
    // there.
    void SetUp() override
    {
        SearchWindowAppTest::SetUp();
        writing = store->workspace(u"w-1"_s);
        ASSERT_TRUE(writing);
        // Any active workspace other than w-1 will do as the second one; the tests reach it
        // through the pointer and its id, so its name doesn't matter.
        for (const WorkspacePointer &workspace : store->activeWorkspaces()) {
            if (workspace != writing) {
                other = workspace;
                break;
            }
        }
        ASSERT_TRUE(other);
        writing->setNote(u"draft the intro"_s);
        other->setNote(u"other note"_s);
        store->flush();
    }

    WorkspacePage &page() const { return *owner->pagesView()->workspacePage(); }
    // Null when the page has no note editor or one of another class, which is what the tests
    // assert on. noteText() dereferences the result unchecked, so it needs an installed pane.
    WorkspacePageNotePane *notePane() const { return qobject_cast<WorkspacePageNotePane *>(page().noteEditor()); }
    NoteTextView &noteText() const { return *notePane()->pane().textView(); }

    // The note of the workspace as workspaces.json holds it now.
    QString storedNote(const QString &id) const
    {
        // A file that can't be opened, JSON that doesn't parse and an unknown id all give an empty
        // string. A polling caller can therefore read an unfinished save as "not yet" and simply
        // try again.
        QFile file(DataPath::directory() + u"/workspaces.json"_s);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QJsonArray all = QJsonDocument::fromJson(file.readAll()).array();
        for (const QJsonValue &value : all) {
            if (value.toObject().value(QLatin1String("id")).toString() == id)
                return value.toObject().value(QLatin1String("note")).toString();
        }
        return {};
    }

    // Fatal assertions need a function that returns void. A failure here leaves this helper only;
    // the calling test carries on.
    void showNoteOf(const WorkspacePointer &workspace)
    {
        owner->showWorkspace(workspace);
        ASSERT_EQ(page().workspace(), workspace);
        // The note is switched on after the workspace is shown, through the controller rather than
        // by a click on the toggle.
        page().controller().setNoteVisible(true);
        ASSERT_TRUE(page().noteIsVisible());
    }

    WorkspacePointer writing;
    WorkspacePointer other;
};

TEST_F(WorkspacePageNotesTest, TheInstalledPaneEditsTheShownNoteAndTheStoreSavesIt)
{
    serveSearchWindow([](App &made) { return installWorkspacePageNotes(made); });
    ASSERT_TRUE(notePane());
    EXPECT_EQ(page().findChild<QPlainTextEdit *>(u"textView"_s), nullptr) << "no read-only view beside the pane";
    showAndWait();
    showNoteOf(writing);
    EXPECT_TRUE(notePane()->isVisible());
    EXPECT_TRUE(noteText().hasFocus()) << "the note takes the focus when it opens";
    EXPECT_TRUE(noteText().isEditable());
    EXPECT_EQ(noteText().text(), u"draft the intro"_s);

    // With a save interval of one millisecond the poll below waits mostly for the commit and the
    // write, not for the store's timer.
    store->setSaveInterval(std::chrono::milliseconds(1));
    // The spy has to exist before the typing, or a quick save could pass unrecorded.
    QSignalSpy saves(store, &WorkspaceStore::didSave);
    QTextCursor cursor = noteText().textCursor();
    // Keys are inserted at the cursor, so it goes to the end first: "draft the intro" plus "
    // today" gives the text awaited below. textCursor() returns a copy, which takes effect only
    // once it is set again.
    cursor.setPosition(int(noteText().text().size()));
    noteText().setTextCursor(cursor);
    QTest::keyClicks(&noteText(), u" today"_s);

    // Typing reaches the workspace through the pane's commit interval, then the store's save.
    EXPECT_TRUE(testing_support::waitUntil([&] { return writing->note() == u"draft the intro today"_s; }));
    // The file is written on the store's writer thread; the save's notice follows on this one.
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return storedNote(u"w-1"_s) == u"draft the intro today"_s && !saves.isEmpty(); }));
    // Saving the edited workspace must leave the other one's entry in the file as it was.
    EXPECT_EQ(storedNote(other->id()), u"other note"_s);
}

TEST_F(WorkspacePageNotesTest, ThePaneFollowsTheShownWorkspaceAndLetsItGoOnBack)
{
    serveSearchWindow([](App &made) { return installWorkspacePageNotes(made); });
    ASSERT_TRUE(notePane());
    showAndWait();
    showNoteOf(writing);
    EXPECT_EQ(notePane()->pane().workspace(), writing);

    // Going back clears the pane's workspace as well as the page's, and without a workspace the
    // text view refuses edits.
    page().controller().goBack();
    EXPECT_EQ(notePane()->pane().workspace(), nullptr) << "the page leaves its workspace";
    EXPECT_FALSE(noteText().isEditable());

    showNoteOf(other);
    EXPECT_EQ(notePane()->pane().workspace(), other);
    EXPECT_EQ(noteText().text(), u"other note"_s);
    QTest::keyClicks(&noteText(), u"x"_s);
    // The cursor isn't placed here, so the test asks only that the x arrived, not where. Once it
    // has, the first workspace's note is compared, when a commit sent to the wrong workspace could
    // show.
    EXPECT_TRUE(testing_support::waitUntil([&] { return other->note().contains(u'x'); }));
    EXPECT_EQ(writing->note(), u"draft the intro"_s) << "typing reaches only the shown workspace";
}

TEST_F(WorkspacePageNotesTest, EscapeInTheNoteHidesItAsTheToggleDoes)
{
    serveSearchWindow([](App &made) { return installWorkspacePageNotes(made); });
    showAndWait();
    showNoteOf(writing);
    // Watches for the page asking to go back, which would mean that Escape had passed through the
    // note to the page.
    QSignalSpy back(&page(), &WorkspacePage::backRequested);
    auto *toggle = page().findChild<QAbstractButton *>(u"toggleNoteButton"_s);
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());

    QTest::keyClick(&noteText(), Qt::Key_Escape);
    EXPECT_FALSE(page().noteIsVisible());
    EXPECT_FALSE(notePane()->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(back.count(), 0) << "the first Escape only hides the note";
    EXPECT_EQ(page().workspace(), writing);
    EXPECT_EQ(writing->note(), u"draft the intro"_s);
}

TEST_F(WorkspacePageNotesTest, WithoutThePaneTheNoteIsReadOnlyUntilOneIsInstalled)
{
    // Served without an installer, the page has no note editor and falls back on its own read-only
    // view.
    serveSearchWindow();
    EXPECT_EQ(page().noteEditor(), nullptr);
    showAndWait();
    showNoteOf(writing);
    auto *readOnly = page().findChild<QPlainTextEdit *>(u"textView"_s);
    ASSERT_TRUE(readOnly);
    EXPECT_TRUE(readOnly->isReadOnly());
    EXPECT_EQ(readOnly->toPlainText(), u"draft the intro"_s);

    // Installed while the window is there: the page takes the pane at once, for the workspace
    // it shows.
    ASSERT_TRUE(installWorkspacePageNotes(*served));
    ASSERT_TRUE(notePane());
    // The test runs no event loop after the install, so the read-only view must already have left
    // the page's children; a mere deleteLater() would still let findChild() see it. The readOnly
    // pointer isn't used from here on.
    EXPECT_EQ(page().findChild<QPlainTextEdit *>(u"textView"_s), nullptr);
    EXPECT_EQ(notePane()->pane().workspace(), writing);
    EXPECT_EQ(noteText().text(), u"draft the intro"_s);
}

} // namespace
