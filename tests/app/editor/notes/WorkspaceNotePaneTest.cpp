#include "app/editor/notes/WorkspaceNotePane.h"

#include "app/editor/notes/NoteFormatCommands.h"
#include "app/editor/notes/NoteTextController.h"
#include "app/editor/notes/NoteTextView.h"
#include "tests/app/editor/notes/NotesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;
using NoteFormatting::Command;

namespace {

class WorkspaceNotePaneTest : public NotesStoreTest
{
protected:
    void SetUp() override
    {
        NotesStoreTest::SetUp();
        pane = std::make_unique<WorkspaceNotePane>(*store);
        pane->resize(420, 320);
        pane->show();
        pane->setWorkspace(desk);
    }
    void TearDown() override
    {
        pane.reset();
        NotesStoreTest::TearDown();
    }

    NoteTextView &view() const { return *pane->textView(); }
    void select(int from, int to) const
    {
        QTextCursor cursor = view().textCursor();
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        view().setTextCursor(cursor);
    }

    // The selection with boxes and swatches as the text they stand for.
    QString selectedSource() const
    {
        const QTextCursor cursor = view().textCursor();
        return view().substringWithStringAttachments(
            cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    }

    std::unique_ptr<WorkspaceNotePane> pane;
};

// Handing a note to its workspace copies all of it (the view changes its text in place), so
// typing reaches the workspace once per commit interval, never per keystroke; what is held
// back is handed over when the program writes what is pending and when the pane goes.
TEST_F(WorkspaceNotePaneTest, TypingReachesTheNoteOncePerIntervalNotPerKeystroke)
{
    EXPECT_EQ(view().text(), u"first line\nsecond"_s);
    QSignalSpy saves(store.get(), &WorkspaceStore::didSave);
    QStringList changedKeys;
    QObject::connect(store.get(), &WorkspaceStore::workspaceChanged, store.get(),
        [&changedKeys](int, const QString &key) { changedKeys.append(key); });
    pane->setCommitInterval(std::chrono::hours(1));
    select(int(view().text().size()), int(view().text().size()));
    QTest::keyClicks(&view(), u" and more"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(desk->note(), u"first line\nsecond"_s) << "no keystroke copied the note into the workspace";
    EXPECT_TRUE(changedKeys.isEmpty());
    EXPECT_TRUE(pane->hasUncommittedText());
    EXPECT_EQ(pane->text(), u"first line\nsecond and more"_s) << "the pane answers what was typed";

    PendingEdits::shared().commitAll();
    EXPECT_EQ(desk->note(), u"first line\nsecond and more"_s);
    EXPECT_EQ(changedKeys, QStringList {u"note"_s}) << "one hand-over for all nine keystrokes";
    EXPECT_FALSE(pane->hasUncommittedText());
    EXPECT_EQ(view().text(), desk->note()) << "handing over is no change for the view";
    EXPECT_LE(saves.size(), 1) << "keystrokes within the save interval share one pending write";
    EXPECT_EQ(storedNote(u"desk"_s), u"first line\nsecond and more"_s);
    EXPECT_EQ(plan->note(), u"plan note"_s);

    // With a short interval typing arrives by itself, and the pane's end hands over the rest.
    pane->setCommitInterval(std::chrono::milliseconds(1));
    QTest::keyClicks(&view(), u"!"_s);
    EXPECT_TRUE(testing_support::waitUntil([this] { return desk->note().endsWith(u'!'); }));
    pane->setCommitInterval(std::chrono::hours(1));
    QTest::keyClicks(&view(), u"?"_s);
    pane.reset();
    EXPECT_EQ(desk->note(), u"first line\nsecond and more!?"_s);
}

// A change of the note made elsewhere reaches the view; the caret stays on its text and the
// history stays in step: undoing the next keystroke removes that keystroke only.
TEST_F(WorkspaceNotePaneTest, ChangesMadeElsewhereKeepCaretAndHistory)
{
    const int end = int(view().text().size());
    select(end, end);
    desk->setNote(u"new top\nfirst line\nsecond"_s);
    EXPECT_EQ(view().text(), u"new top\nfirst line\nsecond"_s);
    EXPECT_EQ(view().textCursor().position(), end + 8) << "the caret moved with its text";

    QTest::keyClicks(&view(), u"!"_s);
    EXPECT_EQ(noteOf(desk), u"new top\nfirst line\nsecond!"_s);
    view().undo();
    EXPECT_EQ(view().text(), u"new top\nfirst line\nsecond"_s);
    EXPECT_EQ(noteOf(desk), view().text());

    // A change behind the caret leaves the caret where it is.
    select(3, 3);
    desk->setNote(u"new top\nfirst line\nsecond, changed"_s);
    EXPECT_EQ(view().text(), noteOf(desk));
    EXPECT_EQ(view().textCursor().position(), 3);

    // Another workspace's note is not this pane's business.
    plan->setNote(u"elsewhere"_s);
    EXPECT_EQ(view().text(), noteOf(desk));
    EXPECT_EQ(storedNote(u"desk"_s), u"new top\nfirst line\nsecond, changed"_s);
}

TEST_F(WorkspaceNotePaneTest, AnotherWorkspaceStartsFresh)
{
    QTest::keyClicks(&view(), u"x"_s);
    ASSERT_TRUE(view().canUndo());
    pane->setWorkspace(plan);
    EXPECT_EQ(view().text(), u"plan note"_s);
    EXPECT_FALSE(view().canUndo()) << "one note's history does not undo into another";
    QTest::keyClicks(&view(), u"y"_s);
    EXPECT_EQ(noteOf(plan), view().text());
    EXPECT_EQ(noteOf(desk), u"xfirst line\nsecond"_s) << "the note opened at its beginning";
    EXPECT_FALSE(noteOf(desk).contains(u'y'));
}

// A note opens at its beginning, in the editor and on the page alike (another pane), short or
// long (one laid out a slice at a time); one the reader left opens where it was left.
TEST_F(WorkspaceNotePaneTest, ANoteOpensAtItsBeginningOrWhereTheReaderLeftIt)
{
    const auto lines = [](int count) {
        QStringList text;
        for (int i = 0; i < count; ++i)
            text.append(u"line %1 of the note"_s.arg(i));
        return text.join(u'\n');
    };
    const struct
    {
        const char *name;
        int lines;
    } cases[] = {{"short", 300}, {"long", 5000}};
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const WorkspacePointer note = addWorkspace(QString::fromLatin1(testCase.name), u"Long"_s, lines(testCase.lines));
        QScrollBar *bar = view().verticalScrollBar();
        pane->setWorkspace(note);
        ASSERT_TRUE(testing_support::waitUntil([&] { return bar->maximum() > 0 && !view().hasPendingSlices(); }));
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(view().textCursor().position(), 0);

        // On the page: a pane of its own, opening the same note for the first time.
        {
            WorkspaceNotePane page(*store);
            page.resize(pane->size());
            page.show();
            page.setWorkspace(note);
            ASSERT_TRUE(testing_support::waitUntil(
                [&] { return page.textView()->verticalScrollBar()->maximum() > 0 && !page.textView()->hasPendingSlices(); }));
            EXPECT_EQ(page.textView()->verticalScrollBar()->value(), 0);
        }

        // The reader goes to the middle, puts the caret there and leaves for another note.
        const int middle = int(view().document()->findBlockByNumber(testCase.lines / 2).position());
        QTextCursor cursor = view().textCursor();
        cursor.setPosition(middle);
        view().setTextCursor(cursor);
        const int left = bar->value();
        ASSERT_GT(left, 0);
        pane->setWorkspace(plan);
        EXPECT_EQ(bar->value(), 0);
        pane->setWorkspace(note);
        EXPECT_TRUE(testing_support::waitUntil([&] { return bar->value() == left && !view().hasPendingSlices(); }))
            << bar->value() << " " << left;
        EXPECT_EQ(bar->value(), left);
        EXPECT_EQ(view().textCursor().position(), middle);

        // Another pane (the page, opened later in the session) takes it up there too.
        pane->setWorkspace(plan);
        WorkspaceNotePane page(*store);
        page.resize(pane->size());
        page.show();
        page.setWorkspace(note);
        EXPECT_TRUE(testing_support::waitUntil([&] {
            return page.textView()->verticalScrollBar()->value() == left && !page.textView()->hasPendingSlices();
        }));
        EXPECT_EQ(page.textView()->textCursor().position(), middle);
    }
}

TEST_F(WorkspaceNotePaneTest, WithoutAWorkspaceNothingIsWritten)
{
    pane->setWorkspace(nullptr);
    EXPECT_EQ(view().text(), QString());
    EXPECT_TRUE(view().isReadOnly());
    EXPECT_EQ(pane->text(), std::nullopt);
    pane->setText(u"typed"_s);
    EXPECT_EQ(pane->text(), u"typed"_s);
    EXPECT_EQ(noteOf(desk), u"first line\nsecond"_s);
    EXPECT_EQ(noteOf(plan), u"plan note"_s);

    // None stored leaves the note alone also with a workspace.
    pane->setWorkspace(desk);
    pane->setText(std::nullopt);
    EXPECT_EQ(noteOf(desk), u"first line\nsecond"_s);
}

TEST_F(WorkspaceNotePaneTest, AWorkspaceLeavingTheStoreIsLetGo)
{
    store->setWorkspaces({plan});
    EXPECT_EQ(pane->workspace(), nullptr);
    EXPECT_TRUE(view().isReadOnly());
}

struct FormatCase
{
    const char *name;
    QString text;
    int from;
    int to;
    Command command;
    QString expected;
    QString selectedAfter;
};

class NoteFormatCommandsTest : public WorkspaceNotePaneTest, public ::testing::WithParamInterface<FormatCase>
{
};

// Each command changes the note as the user sees it, keeps its lines or text selected, and is
// undone in one step.
TEST_P(NoteFormatCommandsTest, ChangesTheSelectionInOneStep)
{
    const FormatCase &c = GetParam();
    desk->setNote(c.text);
    pane->setWorkspace(plan);
    pane->setWorkspace(desk);
    ASSERT_EQ(view().text(), c.text);
    select(c.from, c.to);
    pane->formatCommands()->perform(c.command);
    EXPECT_EQ(view().text(), c.expected);
    EXPECT_EQ(noteOf(desk), c.expected);
    EXPECT_EQ(selectedSource(), c.selectedAfter);
    view().undo();
    EXPECT_EQ(view().text(), c.text);
    EXPECT_EQ(noteOf(desk), c.text);
    EXPECT_FALSE(view().canUndo());
    EXPECT_EQ(storedNote(u"desk"_s), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoteFormatCommandsTest,
    ::testing::Values(
        FormatCase {"bold", u"alpha beta gamma"_s, 6, 10, Command::makeBold, u"alpha **beta** gamma"_s, u"beta"_s},
        FormatCase {"italicBackwards", u"alpha beta"_s, 10, 6, Command::makeItalic, u"alpha *beta*"_s, u"beta"_s},
        FormatCase {"code", u"run make"_s, 4, 8, Command::makeCode, u"run `make`"_s, u"make"_s},
        FormatCase {"boldCaret", u"x"_s, 0, 0, Command::makeBold, u"****x"_s, QString()},
        FormatCase {"headersOverTwoLines", u"one\ntwo\nthree"_s, 1, 5, Command::makeHeader, u"# one\n# two\nthree"_s,
            u"# one\n# two"_s},
        FormatCase {"headerOffAtCaret", u"# one\ntwo"_s, 2, 2, Command::makeHeader, u"one\ntwo"_s, QString()},
        FormatCase {"listEndingAtALineStart", u"one\ntwo\nthree"_s, 0, 8, Command::makeList, u"* one\n* two\nthree"_s,
            u"* one\n* two"_s},
        FormatCase {
            "numbered", u"a\nb\nc"_s, 0, 5, Command::makeOrderedList, u"1. a\n2. b\n3. c"_s, u"1. a\n2. b\n3. c"_s},
        FormatCase {"numberedCaretLine", u"one\ntwo\nthree"_s, 5, 5, Command::makeOrderedList, u"one\n1. two\nthree"_s,
            QString()},
        FormatCase {"tasks", u"[x] done\nplan"_s, 2, 10, Command::insertTask, u"done\n[ ] plan"_s, u"done\n[ ] plan"_s},
        FormatCase {"quoteOffLeavesEmptyLine", u"> \nx"_s, 0, 0, Command::makeQuote, u"\nx"_s, QString()}),
    [](const ::testing::TestParamInfo<FormatCase> &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(WorkspaceNotePaneTest, TheFormatMenuShortcutsWorkInTheView)
{
    // The keys are the view's while it has the focus in the active window.
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    view().setFocus();
    ASSERT_TRUE(testing_support::waitUntil([this] { return QApplication::focusWidget() == &view(); }));
    desk->setNote(u"alpha beta"_s);
    select(0, 5);
    QTest::keyClick(&view(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(noteOf(desk), u"**alpha** beta"_s);
    select(0, 0);
    QTest::keyClick(&view(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(noteOf(desk), u"# **alpha** beta"_s);

    // Every command has a menu entry with a shortcut of its own.
    QList<QKeySequence> shortcuts;
    for (QAction *action : pane->formatMenu()->actions()) {
        if (action->isSeparator())
            continue;
        EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        EXPECT_FALSE(shortcuts.contains(action->shortcut())) << action->text().toStdString();
        shortcuts.append(action->shortcut());
        // Its key in the view is that entry's action.
        QSignalSpy triggered(action, &QAction::triggered);
        const QKeyCombination key = action->shortcut()[0];
        QTest::keyClick(&view(), key.key(), key.keyboardModifiers());
        EXPECT_EQ(triggered.size(), 1) << action->text().toStdString();
    }
    EXPECT_EQ(shortcuts.size(), NoteFormatting::allCommands().size());

    // Read-only (no workspace), the commands change nothing.
    pane->setWorkspace(nullptr);
    pane->formatCommands()->perform(Command::makeHeader);
    EXPECT_EQ(view().text(), QString());
}

TEST_F(WorkspaceNotePaneTest, EscapeAsksToHideUnlessComposing)
{
    QSignalSpy hide(pane.get(), &WorkspaceNotePane::hideRequested);
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(hide.size(), 1);

    QInputMethodEvent composing(u"ka"_s, {});
    QCoreApplication::sendEvent(&view(), &composing);
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(hide.size(), 1) << "Escape belongs to the input method while it composes";
    QInputMethodEvent committed;
    committed.setCommitString(u"か"_s);
    QCoreApplication::sendEvent(&view(), &committed);
    QTest::keyClick(&view(), Qt::Key_Escape);
    EXPECT_EQ(hide.size(), 2);
    EXPECT_TRUE(noteOf(desk).contains(u"か"_s));
}

// Shift+Tab outdents where there is something to outdent; anywhere else it takes the keyboard
// out of the note to the control before it, as in any text field.
TEST_F(WorkspaceNotePaneTest, ShiftTabLeavesTheNoteUnlessThereIsSomethingToOutdent)
{
    auto *other = new QLineEdit(pane.get());
    other->setObjectName(u"otherField"_s);
    other->show();
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    const struct
    {
        const char *name;
        QString note;
        int from, to;
        bool leaves;
    } cases[] = {
        {"a plain line", u"plain line"_s, 5, 5, true},
        {"an empty note", QString(), 0, 0, true},
        {"an indented line", u"\tindented"_s, 3, 3, false},
        {"a selection", u"plain line"_s, 0, 5, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        desk->setNote(c.note);
        view().setFocus();
        ASSERT_TRUE(view().hasFocus());
        select(c.from, c.to);
        QTest::keyClick(&view(), Qt::Key_Backtab, Qt::ShiftModifier);
        if (c.leaves) {
            EXPECT_EQ(QApplication::focusWidget(), other);
            EXPECT_EQ(view().text(), c.note);
        } else {
            EXPECT_EQ(QApplication::focusWidget(), &view());
        }
    }
    EXPECT_EQ(view().text(), u"plain line"_s) << "nothing to outdent in the selection";
}

TEST_F(WorkspaceNotePaneTest, TheViewGrowsWithItsLines)
{
    const int before = view().sizeHint().height();
    desk->setNote(noteOf(desk) + u"\nthree\nfour\nfive"_s);
    EXPECT_GT(view().sizeHint().height(), before);
}

} // namespace
