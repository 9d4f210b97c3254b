#include "framework/text/TextAttachment.h"

#include "framework/text/KeepingIndention.h"
#include "framework/text/KivTextView.h"
#include "framework/text/TextAttachmentPattern.h"
#include "tests/framework/text/EditingTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace EditingTestSupport;

namespace {

const QChar object(QChar::ObjectReplacementCharacter);

TEST(TextAttachmentTest, LoadedTextShowsAttachmentsAndTurnsBackExactly)
{
    struct Case
    {
        const char *name;
        QString source;
        qsizetype attachments;
    };
    const Case cases[] = {
        {"no matches", u"plain text\nwith lines\n"_s, 0},
        {"boxes and a colour", u"- [ ] a #ff00AA\n[x] b\n"_s, 3},
        {"upper-case box and adjacent matches", u"[X][ ]#000000#FFFFFF"_s, 4},
        {"declined text stays text", u"[ ] #123456 #badbad"_s, 2},
        {"emoji and accents around", u"\U0001F600[x]\u00e9 #abcdef\u00e8"_s, 2},
        {"empty", QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingView view;
        view.setText(c.source);
        EXPECT_EQ(view.text(), c.source);
        EXPECT_EQ(view.layoutText().count(object), c.attachments);
        EXPECT_TRUE(view.canUndo() == false);
        // Every attachment carries exactly the text it stands in for.
        QString rebuilt;
        const QString layout = view.layoutText();
        for (qsizetype i = 0; i < layout.size(); ++i) {
            const TextAttachmentPointer attachment = view.attachmentAt(i);
            rebuilt += attachment ? *TextAttachments::sourceText(attachment) : QString(layout.at(i));
        }
        EXPECT_EQ(rebuilt, c.source);
    }
}

TEST(TextAttachmentTest, TypedPastedAndReplacedTextBecomesAttachments)
{
    EditingView view;
    view.show();
    type(view, u"task [ ] and [x"_s);
    EXPECT_EQ(view.layoutText(), u"task \uFFFC and [x"_s);
    type(view, u"]"_s);
    EXPECT_EQ(view.layoutText(), u"task \uFFFC and \uFFFC"_s);
    EXPECT_EQ(view.text(), u"task [ ] and [x]"_s);

    QApplication::clipboard()->setText(u" #00ff00 [ ]"_s);
    view.pasteFromClipboard();
    EXPECT_EQ(view.text(), u"task [ ] and [x] #00ff00 [ ]"_s);
    EXPECT_EQ(view.layoutText().count(object), 4);

    view.properlyReplaceCharacters(0, 4, u"[x]"_s);
    EXPECT_EQ(view.text(), u"[x] [ ] and [x] #00ff00 [ ]"_s);
    EXPECT_EQ(view.layoutText().count(object), 5);
}

TEST(TextAttachmentTest, UndoRestoresTheTextAndItsAttachmentsInOneStep)
{
    EditingView view;
    view.show();
    view.setText(u"a [ ] b"_s);
    QTextCursor cursor = view.textCursor();
    cursor.movePosition(QTextCursor::End);
    view.setTextCursor(cursor);
    type(view, u" [x]"_s);
    ASSERT_EQ(view.text(), u"a [ ] b [x]"_s);
    ASSERT_EQ(view.layoutText().count(object), 2);
    view.undo();
    EXPECT_EQ(view.text(), u"a [ ] b"_s);
    EXPECT_EQ(view.layoutText(), u"a \uFFFC b"_s);
    view.redo();
    EXPECT_EQ(view.text(), u"a [ ] b [x]"_s);
    EXPECT_EQ(view.layoutText().count(object), 2);

    // Deleting an attachment and undoing brings the attachment back, not its character alone.
    cursor.setPosition(2);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QTest::keyClick(&view, Qt::Key_Delete);
    ASSERT_EQ(view.text(), u"a  b [x]"_s);
    view.undo();
    EXPECT_EQ(view.text(), u"a [ ] b [x]"_s);
    EXPECT_TRUE(view.attachmentAt(2));
}

TEST(TextAttachmentTest, AClickedBoxChangesItsTextAsOneUndoableEdit)
{
    EditingView view;
    view.resize(400, 200);
    view.show();
    view.setText(u"[ ] task"_s);
    QSignalSpy changes(&view, &KivTextView::textDidChange);
    // What the box's cell does on a click: carry the other text, then refresh.
    view.clickAttachment(0);
    EXPECT_EQ(view.text(), u"[x] task"_s);
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(view.attachmentAt(0));
    view.undo();
    EXPECT_EQ(view.text(), u"[ ] task"_s);
    EXPECT_TRUE(view.attachmentAt(0));
}

TEST(TextAttachmentTest, AMouseClickReachesTheCell)
{
    EditingView view;
    view.resize(400, 200);
    view.show();
    view.setText(u"[ ] task"_s);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRect rect = view.cursorRect(cursorAt(view, 0)).united(view.cursorRect(cursorAt(view, 1)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center() + QPoint(1, 0));
    EXPECT_EQ(view.text(), u"[x] task"_s);
}

TEST(TextAttachmentTest, RefreshingLeavesAlonePatternsProposingCellsThatDrewTheSame)
{
    EditingView view;
    view.setText(u"#123456"_s);
    const TextAttachmentPointer before = view.attachmentAt(0);
    ASSERT_TRUE(before);
    // The colour pattern hands out a new attachment every time: refreshing replaces it.
    view.updateAttachments();
    EXPECT_NE(view.attachmentAt(0), before);
    EXPECT_EQ(view.text(), u"#123456"_s);
    EXPECT_FALSE(view.canUndo());
}

TEST(TextAttachmentTest, CopyAndTransformerGiveTheSourceText)
{
    EditingView view;
    view.setText(u"x [x] #abcdef y"_s);
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), u"x [x] #abcdef y"_s);

    const AttributedString shown
        = TextAttachmentTransformer::transformedValue(u"[ ] #abcdef [q]"_s, view.textAttachmentPatterns(), view.font());
    EXPECT_EQ(shown.string(), u"\uFFFC \uFFFC [q]"_s);
    EXPECT_EQ(TextAttachmentTransformer::reverseTransformedValue(shown), u"[ ] #abcdef [q]"_s);
    // An attachment that carries no text is left out.
    AttributedString foreign(u"a\uFFFCb"_s);
    foreign.addAttributes(
        TextRange {1, 1}, TextAttributes {TextAttachments::format(std::make_shared<TextAttachment>()), {}});
    EXPECT_EQ(TextAttachmentTransformer::reverseTransformedValue(foreign), u"ab"_s);
}

TEST(TextAttachmentTest, AttributesAroundAnAttachmentFollowItsPattern)
{
    EditingView view;
    view.setText(u"  [ ] a task long enough to wrap\nplain"_s);
    // The box pattern gives its line a hanging indent.
    ASSERT_TRUE(view.paragraphStyleAt(0));
    EXPECT_GT(view.paragraphStyleAt(0)->headIndent, 0);
    EXPECT_FALSE(view.paragraphStyleAt(view.layoutText().indexOf(u"plain"_s)));
}

} // namespace
