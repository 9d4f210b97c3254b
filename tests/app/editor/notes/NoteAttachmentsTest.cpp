/*
 * Checks how check boxes such as [x] and colour codes such as #8F3596 are recognised in note text
 * and shown as boxes and swatches. The first three tests call the patterns on plain strings; the
 * others drive a shown pane through typing, clicks and outside changes. Two forms of the text run
 * side by side: the source, which the workspace and the stored file hold, and the laid-out text,
 * where a box or swatch is one object replacement character. Cursor and click positions count in
 * the laid-out form, while expected notes are written as source.
 */
#include "app/editor/notes/NoteAttachments.h"

#include "app/editor/notes/NoteTextView.h"
#include "app/editor/notes/WorkspaceNotePane.h"
#include "tests/app/editor/notes/NotesTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;

namespace {

TEST(NotePatterns, CheckBoxesAndColourCodes)
{
    struct BoxCase
    {
        QString text;
        QStringList matches;
        QList<bool> done;
    };
    // A box is three characters long, so the empty and the two-space brackets in the last row give
    // no match, nor does an unknown letter.
    const QList<BoxCase> boxes {
        {u"[ ] a [x] b"_s, {u"[ ]"_s, u"[x]"_s}, {false, true}},
        // Recognised in either case, but only the lower-case x is ticked.
        {u"[X] shout"_s, {u"[X]"_s}, {false}},
        {u"[|] bar"_s, {u"[|]"_s}, {false}},
        {u"[y] [] [  ]"_s, {}, {}},
    };
    for (const BoxCase &c : boxes) {
        QStringList matches;
        QList<bool> done;
        for (const CheckmarkPattern::Match &match : CheckmarkPattern::extract(c.text)) {
            matches.append(match.match);
            done.append(match.isDone);
        }
        EXPECT_EQ(matches, c.matches) << c.text.toStdString();
        EXPECT_EQ(done, c.done) << c.text.toStdString();
    }

    // Six hex digits are needed: #12345 stops one short, and the g in #12345g is no hex digit, so
    // two of the four candidates remain.
    const QList<ColorPattern::Match> colours = ColorPattern::extract(u"#8f3596 and #A0B1C2, not #12345 or #12345g"_s);
    ASSERT_EQ(colours.size(), 2);
    EXPECT_EQ(colours.at(0).match, u"#8f3596"_s);
    EXPECT_EQ(colours.at(0).color, QColor(0x8f, 0x35, 0x96));
    EXPECT_EQ(colours.at(1).match, u"#A0B1C2"_s) << "the code as written";
    EXPECT_EQ(colours.at(1).color, QColor(0xa0, 0xb1, 0xc2));

    const ColorTextAttachmentPattern colourPattern;
    EXPECT_FALSE(colourPattern.textAttachment(u"plain"_s, {0, 5}, u"plain"_s));
    const TextAttachmentPointer swatch = colourPattern.textAttachment(u"#8f3596"_s, {0, 7}, u"#8f3596"_s);
    ASSERT_TRUE(swatch);
    EXPECT_EQ(TextAttachments::sourceText(swatch), u"#8f3596"_s) << "the swatch keeps the seven characters";
}

TEST(NotePatterns, CheckBoxLinesContinueWithAnUntickedBox)
{
    const CheckmarkTextAttachmentPattern pattern([] { return nullptr; });
    // The expected value is what the next line begins with: white space before and after the box
    // is kept and the text dropped. No value means the line is not continued, as when text comes
    // before the box.
    const QList<std::pair<QString, std::optional<QString>>> cases {
        {u"  [x] task"_s, u"  [ ] "_s},
        {u"\t[x] task"_s, u"\t[ ] "_s},
        {u"[ ]\t\tnext"_s, u"[ ]\t\t"_s},
        // Only the lower-case tick is replaced: an upper-case box goes on as it is.
        {u"[X] shout"_s, u"[X] "_s},
        {u"no box here"_s, std::nullopt},
        {u"text [ ] later"_s, std::nullopt},
    };
    for (const auto &[line, expected] : cases)
        EXPECT_EQ(pattern.indention(line), expected) << line.toStdString();
}

TEST(NotePatterns, BoxesAfterWhiteSpaceHangTheirWrappedLines)
{
    QFont font;
    font.setPointSizeF(13);
    // The second argument is the text between the start of the line and the box; white space there
    // widens the indent, other text cancels it.
    const qreal base = CheckmarkTextAttachmentPattern::hangingIndent(font, QString());
    EXPECT_GT(base, 13);
    EXPECT_GT(CheckmarkTextAttachmentPattern::hangingIndent(font, u"    "_s), base);
    EXPECT_EQ(CheckmarkTextAttachmentPattern::hangingIndent(font, u"  a "_s), 0) << "a box after text hangs nothing";

    const CheckmarkTextAttachmentPattern pattern([] { return nullptr; });
    // The second line starts at 2 and its box is at 4; the third starts at 11 with its box at 15,
    // after a word.
    const QString text = u"x\n  \uFFFC task\nsee \uFFFC"_s;
    AttributeRuns runs(TextRange {0, text.size()});
    pattern.customizeAttributes(runs, text, TextRange {4, 1});
    pattern.customizeAttributes(runs, text, TextRange {15, 1});
    // The indent belongs to the whole paragraph, so it is also found at position 2, before the box
    // that was passed in.
    ASSERT_TRUE(runs.at(2).paragraph);
    EXPECT_GT(runs.at(2).paragraph->headIndent, base) << "base and the width of the two spaces";
    EXPECT_EQ(runs.at(4).paragraph->headIndent, runs.at(2).paragraph->headIndent);
    EXPECT_FALSE(runs.at(0).paragraph);
    EXPECT_FALSE(runs.at(15).paragraph);
}

class NoteAttachmentsPaneTest : public NotesStoreTest
{
protected:
    // The note is set before the pane opens the workspace, so it is a freshly opened note with
    // nothing typed yet. Clicks need the window to be exposed.
    void SetUp() override
    {
        NotesStoreTest::SetUp();
        desk->setNote(u"[ ] buy paint #8F3596\n[|] call\nplain"_s);
        pane = std::make_unique<WorkspaceNotePane>(*store);
        pane->resize(480, 320);
        pane->show();
        pane->setWorkspace(desk);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    }
    // The pane works on the store by reference, so it goes before the base class frees the store.
    void TearDown() override
    {
        pane.reset();
        NotesStoreTest::TearDown();
    }
    NoteTextView &view() const { return *pane->textView(); }

    // Clicks the middle of the attachment at the laid-out position.
    void clickAttachment(int position) const
    {
        // The cursor rectangles on both sides of the character give its edges in viewport
        // coordinates, which is why the click goes to the viewport. The next position has to be on
        // the same visual line.
        QTextCursor cursor(view().document());
        cursor.setPosition(position);
        const QRect before = view().cursorRect(cursor);
        cursor.setPosition(position + 1);
        const QRect after = view().cursorRect(cursor);
        const QPoint middle((before.left() + after.left()) / 2, before.center().y());
        QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, middle);
    }

    std::unique_ptr<WorkspaceNotePane> pane;
};

TEST_F(NoteAttachmentsPaneTest, BoxesAndSwatchesShowWhileTheNoteKeepsItsText)
{
    EXPECT_EQ(view().text(), noteOf(desk));
    const QString layout = view().layoutText();
    EXPECT_EQ(layout.count(QChar::ObjectReplacementCharacter), 3);
    EXPECT_TRUE(dynamic_cast<CheckmarkCell *>(view().attachmentAt(0)->cell().get()));
    // The swatch is the replacement character directly before a line break; both boxes have a
    // space after them.
    EXPECT_TRUE(dynamic_cast<ColorCell *>(view().attachmentAt(layout.indexOf(u"\uFFFC\n"_s))->cell().get()));

    // Typing after a box keeps both the box and the source.
    QTextCursor end(view().document());
    end.movePosition(QTextCursor::End);
    view().setTextCursor(end);
    QTest::keyClicks(&view(), u" [x]"_s);
    EXPECT_EQ(noteOf(desk), u"[ ] buy paint #8F3596\n[|] call\nplain [x]"_s);
    EXPECT_EQ(view().layoutText().count(QChar::ObjectReplacementCharacter), 4);
    EXPECT_EQ(storedNote(u"desk"_s), noteOf(desk));
}

TEST_F(NoteAttachmentsPaneTest, AClickTicksAndUnticksTheStoredBox)
{
    clickAttachment(0);
    EXPECT_EQ(noteOf(desk), u"[x] buy paint #8F3596\n[|] call\nplain"_s);
    EXPECT_EQ(storedNote(u"desk"_s), noteOf(desk));
    ASSERT_TRUE(dynamic_cast<CheckmarkCell *>(view().attachmentAt(0)->cell().get()));
    EXPECT_TRUE(static_cast<CheckmarkCell *>(view().attachmentAt(0)->cell().get())->isDone());

    // The second line starts at 14 here, where the source would give 22, since the box and the
    // swatch before it take one character each. The position still holds after a click, because a
    // box is one character whatever its state.
    const int bar = int(view().layoutText().indexOf(u"\n"_s)) + 1;
    clickAttachment(bar);
    EXPECT_EQ(noteOf(desk), u"[x] buy paint #8F3596\n[x] call\nplain"_s)
        << "a barred box is unticked: a click ticks it";
    clickAttachment(bar);
    EXPECT_EQ(noteOf(desk), u"[x] buy paint #8F3596\n[ ] call\nplain"_s);

    view().undo();
    EXPECT_EQ(noteOf(desk), u"[x] buy paint #8F3596\n[x] call\nplain"_s) << "each click is one step";
    EXPECT_EQ(storedNote(u"desk"_s), noteOf(desk));
}

TEST_F(NoteAttachmentsPaneTest, AClickOnASwatchCopiesItsCodeAsWritten)
{
    QGuiApplication::clipboard()->setText(u"before"_s);
    const QString noteBefore = noteOf(desk);
    clickAttachment(int(view().layoutText().indexOf(u"\uFFFC\n"_s)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"#8F3596"_s);
    EXPECT_EQ(noteOf(desk), noteBefore);
}

TEST_F(NoteAttachmentsPaneTest, ReturnOnABoxLineStartsAnUntickedBox)
{
    desk->setNote(u"  [x] done"_s);
    QTextCursor end(view().document());
    end.movePosition(QTextCursor::End);
    view().setTextCursor(end);
    QTest::keyClick(&view(), Qt::Key_Return);
    QTest::keyClicks(&view(), u"next"_s);
    EXPECT_EQ(noteOf(desk), u"  [x] done\n  [ ] next"_s);
}

// A change made elsewhere that touches a box: the view shows the new box and the caret stays
// on its text.
TEST_F(NoteAttachmentsPaneTest, ChangesMadeElsewhereReachTheBoxes)
{
    QTextCursor end(view().document());
    end.movePosition(QTextCursor::End);
    view().setTextCursor(end);
    const int caret = view().textCursor().position();
    // Both [|] and [x] are laid out as one character, so the caret stays at 26, the end of the
    // text.
    desk->setNote(u"[ ] buy paint #8F3596\n[x] call\nplain"_s);
    EXPECT_EQ(view().text(), noteOf(desk));
    EXPECT_EQ(view().textCursor().position(), caret);
    const int bar = int(view().layoutText().indexOf(u"\n"_s)) + 1;
    ASSERT_TRUE(dynamic_cast<CheckmarkCell *>(view().attachmentAt(bar)->cell().get()));
    EXPECT_TRUE(static_cast<CheckmarkCell *>(view().attachmentAt(bar)->cell().get())->isDone());

    // Four characters, Top and its line break, go in before the caret: 26 becomes 30.
    desk->setNote(u"Top\n[ ] buy paint #8F3596\n[x] call\nplain"_s);
    EXPECT_EQ(view().text(), noteOf(desk));
    EXPECT_EQ(view().textCursor().position(), caret + 4);
}

} // namespace
