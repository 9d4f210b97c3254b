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
#include <QTextDocument>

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
    // The typed word and the attachment it became go in one step.
    view.undo();
    EXPECT_EQ(view.text(), u"a [ ] b "_s);
    EXPECT_EQ(view.layoutText(), u"a \uFFFC b "_s);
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

// A pattern that counts how often it is asked and declines everything: what it is asked shows
// how much of the text a conversion searched.
class CountingPattern : public TextAttachmentPattern
{
public:
    mutable int asked = 0;
    QString pattern() const override { return QStringLiteral(R"re(\{\w+\})re"); }
    TextAttachmentPointer textAttachment(const QString &, TextRange, const QString &) const override
    {
        ++asked;
        return {};
    }
};

// The edits of the document's text that the work made (formats, which the highlighting
// changes, leave the length as it was).
int textEdits(KivTextView &view, const std::function<void()> &work)
{
    int edits = 0;
    const QMetaObject::Connection counting = QObject::connect(view.document(), &QTextDocument::contentsChange,
        [&edits](int, int removed, int added) { edits += removed != added ? 1 : 0; });
    work();
    QObject::disconnect(counting);
    return edits;
}

TEST(TextAttachmentTest, MatchesBecomeAttachmentsInOneEditOfTheTouchedLinesOnly)
{
    // Setting a text (one that fits in a frame; a longer one goes in in pieces) makes its
    // attachments in one edit, however many there are.
    const auto editsToSet = [](int boxes) {
        EditingView view;
        QString text;
        for (int i = 0; i < boxes; ++i)
            text += u"- [ ] task %1 #00ff%2\n"_s.arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
        const int edits = textEdits(view, [&] { view.setText(text); });
        EXPECT_EQ(view.text(), text);
        EXPECT_EQ(view.layoutText().count(object), 2 * boxes);
        return edits;
    };
    EXPECT_EQ(editsToSet(150), editsToSet(1));

    EditingView view;
    view.show();
    auto counting = std::make_shared<CountingPattern>();
    view.addTextAttachmentPattern(counting);
    QString text;
    for (int i = 0; i < 150; ++i)
        text += u"{word%1} [ ] #abcdef\n"_s.arg(i);
    view.setText(text);
    EXPECT_EQ(counting->asked, 150);
    EXPECT_EQ(view.layoutText().count(object), 300);

    // An inserted text with many matches: the insertion and one edit for all its attachments.
    QString inserted;
    for (int i = 0; i < 50; ++i)
        inserted += u"[x] #123456 "_s;
    counting->asked = 0;
    EXPECT_EQ(textEdits(view, [&] { view.properlyReplaceCharacters(view.layoutText().size(), 0, inserted); }), 2);
    EXPECT_EQ(view.layoutText().count(object), 400);
    EXPECT_EQ(counting->asked, 0);
    EXPECT_EQ(view.text(), text + inserted);

    // Typing on one line searches that line (two declined matches at most), not the rest of
    // the note (150).
    view.setTextCursor(cursorAt(view, view.layoutText().indexOf(u"{word100}"_s)));
    type(view, u"{new} [ ]"_s);
    EXPECT_LE(counting->asked, 2 * 9);
    EXPECT_TRUE(view.text().contains(u"{new} [ ]{word100} [ ] #abcdef\n"_s));
    EXPECT_EQ(view.layoutText().count(object), 401);
}

// A long text goes in in pieces while typing goes on: each piece with its attachments is one
// edit, not one per attachment, no step of the history, and a new text or a view that goes
// drops what is still to go in.
TEST(TextAttachmentTest, ALongTextBecomesAttachmentsInPiecesWhileTypingGoesOn)
{
    constexpr int lines = 12000;
    QString text;
    for (int i = 0; i < lines; ++i)
        text += u"- [ ] task %1 #00ff%2\n"_s.arg(i, 5, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0'));

    EditingView view;
    view.show();
    view.setText(text);
    // The text is whole at once; its first and last lines are in with their attachments, the
    // rest follows while the event loop runs.
    EXPECT_EQ(view.text(), text);
    EXPECT_TRUE(view.layoutText().startsWith(u"- "_s + object + u" task 00000 "_s + object + u"\n"_s));
    EXPECT_TRUE(view.layoutText().endsWith(u" task 11999 "_s + object + u"\n"_s));
    EXPECT_FALSE(view.layoutText().contains(u"task 06000"_s));
    const qsizetype madeAtOnce = view.layoutText().count(object);
    EXPECT_LT(madeAtOnce, 2 * lines);

    // Typing goes on meanwhile: at the end, and in a line near the beginning.
    QString expected = text;
    view.setTextCursor(cursorAt(view, view.layoutText().size()));
    type(view, u"[x] done"_s);
    expected += u"[x] done"_s;
    const qsizetype near = view.layoutText().indexOf(u"task 00010 "_s);
    ASSERT_GE(near, 0);
    view.setTextCursor(cursorAt(view, near));
    type(view, u"new "_s);
    expected.insert(expected.indexOf(u"task 00010 "_s), u"new "_s);
    EXPECT_EQ(view.text(), expected);

    const int piecesBefore = view.highlightingStatistics().pieces;
    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
    EXPECT_EQ(view.layoutText().count(object), 2 * lines + 1);
    EXPECT_EQ(view.text(), expected);
    EXPECT_FALSE(view.layoutText().contains(u"[ ]"_s));
    // A piece with all its attachments is one edit block of the document: far fewer than
    // attachments.
    const int pieces = view.highlightingStatistics().pieces - piecesBefore;
    EXPECT_GT(pieces, 0);
    EXPECT_LT(pieces * 10, 2 * lines - madeAtOnce);
    // The pieces are no step of the history: undo takes back what was typed.
    for (int steps = 0; steps < 20 && view.canUndo(); ++steps)
        view.undo();
    EXPECT_EQ(view.text(), text);

    // A new text drops what is to go in of the old one; a view that goes drops it too.
    view.setText(text);
    view.setText(u"- [ ] short\n"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.text(), u"- [ ] short\n"_s);
    EXPECT_EQ(view.layoutText(), u"- "_s + object + u" short\n"_s);
    auto *going = new EditingView;
    going->setText(text);
    delete going;
    QCoreApplication::processEvents();
}

// A very long text goes in in pieces, each piece's matches made into attachments before it goes
// in: the document ends as the text turned into attachments at once, every attachment carrying
// its own text, also with boxes and swatches typed meanwhile at the end, which undo takes back.
TEST(TextAttachmentTest, AVeryLongTextGoesInInPiecesWithItsAttachments)
{
    QString text;
    for (int i = 0; text.size() < 600000; ++i) {
        text += i % 3 == 0 ? u"- [ ] task %1 #00ff%2\n"_s.arg(i, 5, 10, QLatin1Char('0')).arg(i % 100, 2, 10, QLatin1Char('0'))
                           : u"plain line %1 without a match\n"_s.arg(i);
    }
    EditingView view;
    view.show();
    view.setText(text);
    EXPECT_EQ(view.text(), text);
    EXPECT_LT(view.layoutText().size(), 4000);
    view.setTextCursor(cursorAt(view, view.layoutText().size()));
    type(view, u"[x] #abcdef"_s);
    const QString expected = text + u"[x] #abcdef"_s;
    EXPECT_EQ(view.text(), expected);

    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
    EXPECT_GT(view.highlightingStatistics().pieces, 100);
    EXPECT_EQ(view.text(), expected);
    const AttributedString whole
        = TextAttachmentTransformer::transformedValue(expected, view.textAttachmentPatterns(), view.basicFont());
    EXPECT_TRUE(view.layoutText() == whole.string());
    // Read back from the document's own formats, every attachment gives the text it stands for.
    const QString laidOut = view.layoutText();
    QString fromDocument;
    fromDocument.reserve(expected.size());
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        if (laidOut.at(i) == object)
            fromDocument += TextAttachments::sourceText(view.attachmentAt(i)).value_or(u"?"_s);
        else
            fromDocument += laidOut.at(i);
    }
    EXPECT_TRUE(fromDocument == expected);
    for (int steps = 0; steps < 10 && view.canUndo(); ++steps)
        view.undo();
    EXPECT_EQ(view.text(), text);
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
