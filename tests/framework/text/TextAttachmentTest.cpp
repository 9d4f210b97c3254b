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
#include <QTextBlock>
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

// The text each attachment character of the view stands for, read back through the view.
QString readBack(const KivTextView &view)
{
    const QString laidOut = view.layoutText();
    QString result;
    for (qsizetype i = 0; i < laidOut.size(); ++i) {
        const TextAttachmentPointer attachment = laidOut.at(i) == object ? view.attachmentAt(i) : nullptr;
        result += attachment ? TextAttachments::sourceText(attachment).value_or(u"?"_s) : QString(laidOut.at(i));
    }
    return result;
}

// Painted, each attachment on screen is drawn by its own cell, whose colour (for a swatch) is
// that of its text: the laid-out positions, from the first, at which that does not hold.
QList<qsizetype> misdrawn(KivTextView &view, qsizetype upTo)
{
    view.grab();
    QList<qsizetype> wrong;
    const QString laidOut = view.layoutText();
    for (qsizetype i = 0; i < qMin(upTo, laidOut.size()); ++i) {
        if (laidOut.at(i) != object)
            continue;
        const TextAttachmentPointer attachment = view.attachmentAt(i);
        const auto *cell = attachment ? dynamic_cast<const LazyUpdatableTextAttachmentCell *>(attachment->cell().get()) : nullptr;
        const auto *swatch = dynamic_cast<const SwatchCell *>(cell);
        const QString text = TextAttachments::sourceText(attachment).value_or(QString());
        if (!cell || cell->lastDrawnText() != text || (swatch && swatch->color != QColor::fromString(text)))
            wrong.append(i);
    }
    return wrong;
}

// Every attachment character of the document has the same format, however many there are: the
// document's table of formats stays a handful long (a format of each attachment's own made a note
// of 200,000 colour codes grow and rehash it, and the layout added each again merged with the
// highlighting), and the view knows each attachment by its place, drawn, read and saved.
TEST(TextAttachmentTest, AttachmentsShareOneFormatAndAreKnownByTheirPlace)
{
    QString text;
    for (int i = 0; i < 3000; ++i) {
        text += u"#%1 [%2] line %3 #%4\n"_s.arg(QString::number(0x100000 + i * 7919, 16))
                    .arg(i % 2 ? u"x"_s : u" "_s)
                    .arg(i)
                    .arg(QString::number(0x200000 + i, 16));
    }
    EditingView view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setText(text);
    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
    EXPECT_EQ(view.layoutText().count(object), 9000);
    EXPECT_TRUE(view.text() == text);
    EXPECT_TRUE(readBack(view) == text);
    EXPECT_LE(view.document()->allFormats().size(), 16);
    // The lines on screen, the last one whole.
    const qsizetype shown = view.cursorForPosition(QPoint(0, view.viewport()->height() - 40)).block().position();
    EXPECT_GT(shown, 100);
    EXPECT_EQ(misdrawn(view, shown), QList<qsizetype>());
    view.moveCaretToEnd();
    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
    view.grab();
    const QString laidOut = view.layoutText();
    const qsizetype lastSwatch = laidOut.lastIndexOf(object);
    const auto *cell = dynamic_cast<const SwatchCell *>(view.attachmentAt(lastSwatch)->cell().get());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lastDrawnText(), u"#%1"_s.arg(QString::number(0x200000 + 2999, 16)));
}

// The warnings of the view's category while it lives.
class Warnings
{
public:
    Warnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&Warnings::handle);
    }
    ~Warnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && type == QtWarningMsg && context.category
            && QByteArray(context.category) == "quillary.foundation")
            s_current->lines.append(message);
        else if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    static inline Warnings *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Edits before, around and between attachments, inside one line and across several, pastes of
// text with attachments, cuts, select-all and typing leave every other attachment itself: its
// text, its cell and its look, the text saved equal to what was typed, also once undone and done
// again, and a box clicked after them changes its own text.
TEST(TextAttachmentTest, AttachmentsStayThemselvesThroughEditsAroundThem)
{
    const QString lines = u"a #111111 b [x] c #222222\nd [ ] e #333333 f\n"_s;
    const QString adjacent = u"p [ ][x]#444444 q\n"_s;
    struct Case
    {
        const char *name;
        QString start;
        std::function<void(EditingView &)> edit;
        QString expected;
    };
    const auto at = [](EditingView &view, const QString &text) { return view.layoutText().indexOf(text); };
    const Case cases[] = {
        {"typed just before and just after an attachment", lines,
            [&](EditingView &view) {
                view.setTextCursor(cursorAt(view, at(view, u" b "_s)));
                type(view, u"z"_s);
                view.setTextCursor(cursorAt(view, at(view, u" c "_s) - 1));
                type(view, u"y"_s);
            },
            u"a #111111z b y[x] c #222222\nd [ ] e #333333 f\n"_s},
        {"a selection holding an attachment taken out between others", lines,
            [&](EditingView &view) {
                select(view, at(view, u"b "_s), at(view, u" c"_s) + 1);
                QTest::keyClick(&view, Qt::Key_Backspace);
            },
            u"a #111111 c #222222\nd [ ] e #333333 f\n"_s},
        {"an attachment taken out with a backspace after it", lines,
            [&](EditingView &view) {
                view.setTextCursor(cursorAt(view, at(view, u" c"_s)));
                QTest::keyClick(&view, Qt::Key_Backspace);
            },
            u"a #111111 b  c #222222\nd [ ] e #333333 f\n"_s},
        {"a selection across lines and attachments typed over", lines,
            [&](EditingView &view) {
                select(view, at(view, u"c "_s), at(view, u" e"_s));
                type(view, u"q"_s);
            },
            u"a #111111 b [x] q e #333333 f\n"_s},
        {"everything selected and typed over", lines,
            [&](EditingView &view) {
                view.selectAll();
                type(view, u"z"_s);
            },
            u"z"_s},
        {"a colour code put between attachments", lines,
            [&](EditingView &view) { view.properlyReplaceCharacters(at(view, u"c "_s), 1, u"#444444"_s); },
            u"a #111111 b [x] #444444 #222222\nd [ ] e #333333 f\n"_s},
        {"text with attachments pasted between attachments", lines,
            [&](EditingView &view) {
                QApplication::clipboard()->setText(u"#444444 [ ]"_s);
                view.setTextCursor(cursorAt(view, at(view, u" c "_s) + 3));
                view.pasteFromClipboard();
            },
            u"a #111111 b [x] c #444444 [ ]#222222\nd [ ] e #333333 f\n"_s},
        {"a line with attachments cut and pasted before another", lines,
            [&](EditingView &view) {
                select(view, at(view, u"d "_s), view.layoutText().size());
                QTest::keyClick(&view, Qt::Key_X, Qt::ControlModifier);
                view.setTextCursor(cursorAt(view, 0));
                view.pasteFromClipboard();
            },
            u"d [ ] e #333333 f\na #111111 b [x] c #222222\n"_s},
        {"a line break between two attachments and the line joined again", lines,
            [&](EditingView &view) {
                view.setTextCursor(cursorAt(view, at(view, u" c "_s)));
                QTest::keyClick(&view, Qt::Key_Return);
                QTest::keyClick(&view, Qt::Key_Backspace);
            },
            lines},
        {"typed between two attachments side by side", adjacent,
            [&](EditingView &view) {
                view.setTextCursor(cursorAt(view, at(view, u"p "_s) + 3));
                type(view, u"z"_s);
            },
            u"p [ ]z[x]#444444 q\n"_s},
        {"the middle one of three attachments side by side taken out", adjacent,
            [&](EditingView &view) {
                select(view, at(view, u"p "_s) + 3, at(view, u"p "_s) + 4);
                QTest::keyClick(&view, Qt::Key_Delete);
            },
            u"p [ ]#444444 q\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingView view;
        view.resize(600, 200);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setText(c.start);
        // Each change is one the records follow without a guess.
        Warnings warnings;
        c.edit(view);
        EXPECT_EQ(view.text(), c.expected);
        EXPECT_EQ(readBack(view), c.expected);
        EXPECT_EQ(misdrawn(view, view.layoutText().size()), QList<qsizetype>());
        while (view.canUndo())
            view.undo();
        EXPECT_EQ(view.text(), c.start);
        EXPECT_EQ(readBack(view), c.start);
        while (view.canRedo())
            view.redo();
        EXPECT_EQ(view.text(), c.expected);
        EXPECT_EQ(readBack(view), c.expected);
        EXPECT_EQ(misdrawn(view, view.layoutText().size()), QList<qsizetype>());
        // The first checked box after the edit still answers a click with its own text.
        const QString laidOut = view.layoutText();
        for (qsizetype i = 0; i < laidOut.size(); ++i) {
            const TextAttachmentPointer attachment = laidOut.at(i) == object ? view.attachmentAt(i) : nullptr;
            if (!attachment || TextAttachments::sourceText(attachment) != u"[x]"_s)
                continue;
            QString clicked = c.expected;
            clicked.replace(view.substringWithStringAttachments(0, i).size(), 3, u"[ ]"_s);
            view.clickAttachment(i);
            EXPECT_EQ(view.text(), clicked);
            EXPECT_EQ(readBack(view), clicked);
            break;
        }
        EXPECT_EQ(warnings.lines, QStringList());
    }

    const QString start = lines;
    // Patterns searched again make attachments of what the old ones left as text, between the
    // attachments kept, in one edit.
    EditingView view;
    view.clearTextAttachmentPatterns();
    view.addTextAttachmentPattern(std::make_shared<SwatchPattern>());
    view.setText(start);
    EXPECT_EQ(view.layoutText().count(object), 3);
    view.addTextAttachmentPattern(std::make_shared<BoxPattern>());
    view.setTextCursor(cursorAt(view, view.layoutText().size()));
    type(view, u"g"_s);
    EXPECT_EQ(view.layoutText().count(object), 5);
    EXPECT_EQ(view.text(), start + u"g"_s);
    EXPECT_EQ(readBack(view), start + u"g"_s);
}

// Changes made to the document behind the view's back that its records cannot follow exactly are
// told, and no attachment character is saved as a bare U+FFFC: an attachment character no record
// accounts for becomes the plain character it is saved as, and attachment characters kept by a
// change that took others out elsewhere in the same edit each still read as an attachment.
TEST(TextAttachmentTest, AChangeTheRecordsCannotFollowIsToldAndLeavesNoBareAttachmentCharacter)
{
    EditingView view;
    view.show();
    view.setText(u"a #111111 b #222222 c #333333 d\n"_s);
    {
        Warnings warnings;
        QTextCursor cursor(view.document());
        cursor.setPosition(1);
        cursor.insertText(QString(object), TextAttachments::characterFormat());
        EXPECT_EQ(warnings.lines.size(), 1) << warnings.lines.join(u'\n').toStdString();
        EXPECT_EQ(view.text(), u"a\uFFFC #111111 b #222222 c #333333 d\n"_s);
        // Shown as what it is saved as: a plain character.
        cursor.setPosition(2);
        EXPECT_FALSE(TextAttachments::isAttachmentCharacter(cursor.charFormat()));
        EXPECT_FALSE(view.attachmentAt(1));
        EXPECT_EQ(readBack(view), view.text());
    }
    view.setText(u"a #111111 b #222222 c #333333 d\n"_s);
    {
        Warnings warnings;
        QTextCursor cursor(view.document());
        cursor.beginEditBlock();
        cursor.setPosition(0);
        cursor.insertText(u"X"_s);
        const qsizetype second = view.layoutText().indexOf(object, view.layoutText().indexOf(object) + 1) + 1;
        cursor.setPosition(int(second));
        cursor.setPosition(int(second + 1), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        cursor.endEditBlock();
        EXPECT_EQ(warnings.lines.size(), 1) << warnings.lines.join(u'\n').toStdString();
        EXPECT_FALSE(view.text().contains(object));
        EXPECT_EQ(view.text(), u"Xa #111111 b  c #333333 d\n"_s);
        EXPECT_EQ(readBack(view), view.text());
    }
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
