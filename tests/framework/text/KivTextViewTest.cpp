#include "framework/text/KivTextView.h"

#include "framework/text/MarkdownHighlightingPatterns.h"
#include "framework/text/MarkdownTextView.h"
#include "framework/text/MimeDataReceiver.h"
#include "framework/text/TextAttachment.h"
#include "framework/text/TextAttachmentPattern.h"
#include "tests/framework/text/EditingTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString sampleNote = u"# Title\n"
                           "Some **bold**, *italic* and ***both*** words, ~~gone~~, `code` and ::marked::.\n"
                           "\n"
                           "- first item with **bold**\n"
                           "- second\n"
                           "  - nested item\n"
                           "1. one\n"
                           "10. ten\n"
                           "\n"
                           "> a quote with **bold**\n"
                           "\n"
                           "```swift\n"
                           "let x = **not bold**\n"
                           "# not only a heading\n"
                           "```\n"
                           "After the block \u00e9\U0001F600 **unclosed\n"
                           "\\**escaped** end"_s;

// The block format the highlighting gives a paragraph of left-to-right text in the style.
QTextBlockFormat leftToRight(const std::optional<ParagraphStyle> &style)
{
    QTextBlockFormat format = style ? style->blockFormat() : QTextBlockFormat();
    format.setLayoutDirection(Qt::LeftToRight);
    return format;
}

// Types the text one character at a time, as a keyboard would (also characters that have no key).
void type(QWidget &view, const QString &text)
{
    for (const uint codePoint : text.toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&codePoint), 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, character);
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, character);
        QApplication::sendEvent(&view, &release);
    }
}

// The view's attributes for every character equal those of the builder over a detached copy.
void expectSameAsDetached(const KivTextView &view)
{
    const QString text = view.text();
    AttributedString detached(text);
    AttributedStringBuilder(view.basicTextColor(), view.basicFont(), view.basicMonospacedFont(), view.paragraphStyle(),
        view.highlightingPatterns(), view.markupMode())
        .apply(detached);
    ASSERT_EQ(detached.string(), text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        ASSERT_EQ(view.attributesAt(i), detached.attributesAt(i)) << "at " << i << " in " << text.toStdString();
        ASSERT_EQ(view.paragraphStyleAt(i), detached.attributesAt(i).paragraph) << "at " << i;
    }
    // The paragraph styles are laid out.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next()) {
        if (block.position() >= text.size())
            break;
        const std::optional<ParagraphStyle> style = detached.attributesAt(block.position()).paragraph;
        EXPECT_EQ(block.blockFormat(), leftToRight(style)) << block.blockNumber();
    }
}

TEST(KivTextViewTest, ANewViewsSettings)
{
    KivTextView view;
    EXPECT_EQ(view.markupMode(), MarkupMode::KeepMarkup);
    EXPECT_EQ(view.indent(), KivTextView::Indent::tabs());
    EXPECT_TRUE(view.highlightingPatterns().isEmpty());
    EXPECT_FALSE(view.enableCompletions());
    EXPECT_FALSE(view.showLineNumbers());
    EXPECT_TRUE(view.isAutomaticReplacementsDisabled());
    EXPECT_FALSE(view.keepIndention());
    EXPECT_TRUE(view.canUpdateColors());
    EXPECT_EQ(view.basicFont(), view.font());
    EXPECT_DOUBLE_EQ(view.basicMonospacedFont().pointSizeF(), 13);
    EXPECT_FALSE(view.acceptRichText());
    EXPECT_EQ(view.text(), QString());
    EXPECT_EQ(view.readableMimeTypes(), QStringList {u"text/plain"_s});
    // The base colour is read once and kept.
    const QColor first = view.basicTextColor();
    EXPECT_TRUE(first.isValid());
    view.setTextColor(Qt::magenta);
    EXPECT_EQ(view.basicTextColor(), first);
}

TEST(KivTextViewTest, ThePlaceholderShowsWhileTheEditableViewIsEmpty)
{
    KivTextView view;
    view.resize(300, 200);
    view.show();
    auto *label = new KivPlaceholderLabel(u"<b>Write</b> here"_s);
    view.setPlaceholderLabel(label);
    // Text from the host is shown as it is.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(label->parentWidget(), view.viewport());
    EXPECT_TRUE(label->isVisible());

    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A);
    EXPECT_FALSE(label->isVisible());
    QTest::keyClick(&view, Qt::Key_Backspace);
    EXPECT_TRUE(label->isVisible());
    view.textCursor().insertText(u"typed in code"_s);
    EXPECT_FALSE(label->isVisible());
    view.setText(QString());
    EXPECT_TRUE(label->isVisible());
    view.setEditable(false);
    EXPECT_FALSE(label->isVisible());
    view.setEditable(true);
    EXPECT_TRUE(label->isVisible());
    view.setBasicFont(QFont(u"DejaVu Serif"_s, 21));
    EXPECT_EQ(label->font(), view.basicFont());
}

TEST(KivTextViewTest, FormattingBatchesHighlightOnceAtTheEnd)
{
    KivTextView view;
    view.setText(u"**a** text"_s);
    const int before = view.highlightingStatistics().wholeRuns;
    view.beginUpdatingFormatting();
    view.addHighlightingPattern(std::make_shared<BoldMDHighlightingPattern>());
    view.addHighlightingPattern(std::make_shared<ItalicMDHighlightingPattern>());
    view.addHighlightingPattern(std::make_shared<CodeMDHighlightingPattern>());
    view.setParagraphStyle(ParagraphStyle {0, 0, 0, 0, 0, 1});
    view.setBasicMonospacedFont(QFont(u"DejaVu Sans Mono"_s, 12));
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, before);
    // The base font is the exception: it highlights at once.
    view.setBasicFont(QFont(u"DejaVu Sans"_s, 12));
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, before + 1);
    view.endUpdatingFormatting();
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, before + 2);
    EXPECT_EQ(view.attributesAt(2).character.fontWeight(), QFont::Bold);

    // Outside a batch each change highlights; attachment patterns and the mode do not.
    view.clearHighlightingPatterns();
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, before + 3);
    EXPECT_FALSE(view.attributesAt(2).textStyle());
    view.setMarkupMode(MarkupMode::GrayOut);
    view.clearTextAttachmentPatterns();
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, before + 3);
}

TEST(KivTextViewTest, WithHighlightingOffNothingIsFormatted)
{
    MarkdownTextView view;
    view.setCanUpdateColors(false);
    const int runs = view.highlightingStatistics().runs;
    view.setText(u"**bold**"_s);
    view.textCursor().insertText(u" *more*"_s);
    view.addHighlightingPattern(std::make_shared<CodeMDHighlightingPattern>());
    EXPECT_EQ(view.highlightingStatistics().runs, runs);
    EXPECT_FALSE(view.attributesAt(2).textStyle());
}

TEST(KivTextViewTest, TheViewsFormatsEqualTheBuildersOnADetachedCopy)
{
    const QString texts[] = {
        sampleNote,
        u"plain"_s,
        u"**a** *b*\r\n> q\r\n- x"_s,
        u"\n\n- list after blank lines\n\n   \n  indented"_s,
        u"```\nopen code block without end\n# heading"_s,
    };
    for (const MarkupMode mode : {MarkupMode::KeepMarkup, MarkupMode::GrayOut}) {
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            MarkdownTextView view;
            view.setMarkupMode(mode);
            view.setText(text);
            ASSERT_EQ(view.text(), QString(text).replace(u"\r\n"_s, u"\n"_s));
            expectSameAsDetached(view);
        }
    }
}

// Each paragraph's format carries the direction the layout would find in its text (left to
// itself, the layout searches the text for it whenever it lays the paragraph out or moves it),
// and an edit that changes the first strong character changes the direction laid out.
TEST(KivTextViewTest, EachParagraphIsLaidOutInTheDirectionOfItsText)
{
    struct Case
    {
        const char *name;
        QString paragraph;
        Qt::LayoutDirection direction;
    };
    const QList<Case> cases {
        {"latin", u"plain words"_s, Qt::LeftToRight},
        {"hebrew", u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"_s, Qt::RightToLeft},
        {"arabic after digits and markup", u"12 **\u0645\u0631\u062D\u0628\u0627** end"_s, Qt::RightToLeft},
        {"a right-to-left letter beyond the basic plane", u"\U00010900 x"_s, Qt::RightToLeft},
        {"latin before hebrew", u"- item \u05E9\u05DC\u05D5\u05DD"_s, Qt::LeftToRight},
        {"only neutral characters", u"42 -- !?"_s, Qt::LeftToRight},
        {"empty", QString(), Qt::LeftToRight},
    };
    QString note;
    for (const Case &c : cases)
        note += c.paragraph + u"\n"_s;
    MarkdownTextView view;
    view.resize(400, 300);
    view.show();
    view.setText(note);
    QCoreApplication::processEvents();
    QTextDocument plain;
    plain.setPlainText(note);
    QTextBlock block = view.document()->firstBlock();
    QTextBlock plainBlock = plain.firstBlock();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(block.isValid());
        EXPECT_EQ(plainBlock.textDirection(), c.direction) << "the layout's own finding";
        EXPECT_EQ(block.blockFormat().layoutDirection(), c.direction);
        EXPECT_EQ(block.layout()->textOption().textDirection(), c.direction);
        block = block.next();
        plainBlock = plainBlock.next();
    }

    // A Hebrew word typed in front of a Latin paragraph turns it right to left, and back.
    view.setFocus();
    QTextCursor cursor(view.document()->firstBlock());
    view.setTextCursor(cursor);
    type(view, u"\u05E9\u05DC\u05D5\u05DD "_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.document()->firstBlock().layout()->textOption().textDirection(), Qt::RightToLeft);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&view, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.text(), note);
    EXPECT_EQ(view.document()->firstBlock().layout()->textOption().textDirection(), Qt::LeftToRight);
}

TEST(KivTextViewTest, HidingMarkupKeepsTheTextAndDrawsTheMarkupInvisibly)
{
    MarkdownTextView view;
    view.setMarkupMode(MarkupMode::Hide);
    view.setText(u"- a **b** c"_s);
    view.updateColors();
    EXPECT_EQ(view.text(), u"- a **b** c"_s);
    const auto hidden = [&view](qsizetype i) {
        const QTextCharFormat format = view.drawnFormatAt(i);
        return format.foreground().color().alpha() == 0 && format.fontLetterSpacingType() == QFont::PercentageSpacing
            && format.fontLetterSpacing() <= 1 && format.fontPointSize() < 1;
    };
    for (const qsizetype i : {4, 5, 7, 8})
        EXPECT_TRUE(hidden(i)) << i;
    // Content and the list marker (which may not hide) stay in sight.
    for (const qsizetype i : {0, 1, 2, 6, 10})
        EXPECT_FALSE(hidden(i)) << i;
    EXPECT_EQ(view.attributesAt(6).character.fontWeight(), QFont::Bold);
    // The hanging indent of the list marker is laid out in this mode too.
    EXPECT_GT(view.document()->firstBlock().blockFormat().leftMargin(), 0);

    // Back to keeping the markup: nothing is hidden any more.
    view.setMarkupMode(MarkupMode::KeepMarkup);
    view.updateColors();
    EXPECT_FALSE(hidden(4));
}

TEST(KivTextViewTest, OneEditIsOneUndoStepWhateverTheHighlightingDid)
{
    MarkdownTextView view;
    view.setMarkupMode(MarkupMode::GrayOut);
    view.show();
    view.setFocus();
    view.setText(u"start\n"_s);
    view.moveCursor(QTextCursor::End);
    EXPECT_FALSE(view.document()->isModified());
    QStringList history;
    QObject::connect(&view, &QTextEdit::undoAvailable, &view,
        [&history](bool can) { history.append(u"undo %1"_s.arg(can)); });
    QObject::connect(&view, &QTextEdit::redoAvailable, &view,
        [&history](bool can) { history.append(u"redo %1"_s.arg(can)); });
    QTest::keyClicks(&view, u"> quoted **bold**"_s);
    EXPECT_EQ(view.text(), u"start\n> quoted **bold**"_s);
    EXPECT_TRUE(view.document()->isModified());
    ASSERT_TRUE(view.paragraphStyleAt(7));
    // Formatting passes add no steps, and change nothing of the document's modified state.
    view.document()->setModified(false);
    view.setMarkupMode(MarkupMode::KeepMarkup);
    view.updateColors();
    view.setBasicFont(QFont(u"DejaVu Sans"_s, 15));
    EXPECT_FALSE(view.document()->isModified());
    // Typing is undone word by word.
    ASSERT_TRUE(view.canUndo());
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.text(), u"start\n> quoted "_s);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.text(), u"start\n"_s);
    EXPECT_FALSE(view.canUndo());
    // The undone paragraph has the look of its text again.
    EXPECT_EQ(view.document()->lastBlock().blockFormat(), leftToRight(std::nullopt));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(view.text(), u"start\n> quoted **bold**"_s);
    expectSameAsDetached(view);
    // The text edit's signals follow the view's own history.
    EXPECT_EQ(history, (QStringList {u"undo 1"_s, u"redo 1"_s, u"undo 0"_s, u"undo 1"_s, u"redo 0"_s}));

    // Separate edits are separate steps (Return goes on with the quote's prefix in the same step);
    // an edit in code is one step too.
    QTest::keyClick(&view, Qt::Key_Return);
    QTest::keyClicks(&view, u"xy"_s);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    cursor.insertText(u"# Begin"_s);
    EXPECT_EQ(view.text(), u"# Begin\n> quoted **bold**\n> xy"_s);
    view.undo();
    EXPECT_EQ(view.text(), u"start\n> quoted **bold**\n> xy"_s);
    view.undo();
    EXPECT_EQ(view.text(), u"start\n> quoted **bold**\n> "_s);
    view.undo();
    EXPECT_EQ(view.text(), u"start\n> quoted **bold**"_s);
    view.redo();
    view.redo();
    view.redo();
    EXPECT_EQ(view.text(), u"# Begin\n> quoted **bold**\n> xy"_s);
    expectSameAsDetached(view);
    EXPECT_FALSE(view.canRedo());
}

TEST(KivTextViewTest, ALongTextIsHighlightedInSlicesWhileTheEventLoopRuns)
{
    MarkdownTextView view;
    view.setMarkupMode(MarkupMode::GrayOut);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += u"line %1 with **bold**\n"_s.arg(i);
    // The whole text in the document first (it goes in in pieces, each highlighted as it goes
    // in), then one whole pass, as a change of fonts or patterns asks for.
    view.setCanUpdateColors(false);
    view.setText(text);
    view.completeText();
    ASSERT_EQ(view.layoutText(), text);
    view.setCanUpdateColors(true);
    view.updateColors();
    const auto isBold = [&view, &text](int line) {
        const qsizetype at = text.indexOf(u"line %1 "_s.arg(line)) + text.section(u'\n', line, line).indexOf(u"bold"_s);
        return view.attributesAt(at).character.fontWeight() == QFont::Bold;
    };
    // The first and the last paragraphs at once, the rest by the time the event loop idles,
    // also after an edit in the part still waiting.
    EXPECT_TRUE(isBold(0));
    EXPECT_TRUE(isBold(2999));
    EXPECT_FALSE(isBold(1500));
    QTextCursor cursor(view.document());
    cursor.setPosition(int(text.indexOf(u"line 1500 "_s)));
    cursor.insertText(u"new "_s);
    QTRY_VERIFY(isBold(2000));
    EXPECT_TRUE(isBold(1500));
    expectSameAsDetached(view);
}

// Each slice of a long text's highlighting covers a bounded stretch of characters, whatever the
// text's length (a longer text takes more slices, not longer ones), hidden or laid out on screen
// (where the highlighting goes just ahead of the layout), and ends as a whole pass would.
TEST(KivTextViewTest, TheSlicesOfALongTextAreBoundedWhateverItsLength)
{
    constexpr qsizetype bound = 12000;
    for (const int lines : {3000, 24000}) {
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(testing::Message() << lines << " lines, shown " << shown);
            MarkdownTextView view;
            view.resize(500, 300);
            if (shown)
                view.show();
            view.setMarkupMode(MarkupMode::GrayOut);
            QString text;
            for (int i = 0; i < lines; ++i)
                text += (i % 50 == 0 ? u"# Heading %1\n"_s : u"line %1 with **bold** and `code` to make it long\n"_s).arg(i);
            view.setText(text);
            view.moveCaretToEnd();
            const int runsAtOnce = view.highlightingStatistics().runs;
            QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 60000);
            const KivTextView::HighlightingStatistics statistics = view.highlightingStatistics();
            EXPECT_GT(statistics.longestSliceCharacters, 0);
            EXPECT_LE(statistics.longestSliceCharacters, bound);
            EXPECT_GE(statistics.runs - runsAtOnce, (text.size() - 2 * bound) / bound);
            if (lines == 3000)
                expectSameAsDetached(view);
        }
    }
}

// A very long text goes into the document in pieces while the event loop runs, each of a
// bounded number of characters however long the text, and ends highlighted as the whole text
// at once, a code block that spans pieces included. text() is whole from the start; what is typed
// meanwhile (near the beginning and at the end) stays where it was typed and is undone there.
// Hidden (laid out once shown) and on screen (each piece laid out as it goes in).
TEST(KivTextViewTest, AVeryLongTextGoesInInBoundedPiecesAndEndsAsIfSetWhole)
{
    constexpr qsizetype bound = 4000;
    QString text;
    for (int i = 0; text.size() < 700000; ++i) {
        if (i == 9000 || i == 9400)
            text += u"```\n"_s;
        text += (i % 50 == 0 ? u"# Heading %1\n"_s : u"line %1 with **bold** and `code` to make it long\n"_s).arg(i);
    }
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(testing::Message() << "shown " << shown);
        MarkdownTextView view;
        view.resize(500, 300);
        if (shown)
            view.show();
        view.setMarkupMode(MarkupMode::GrayOut);
        view.setText(text);
        EXPECT_EQ(view.text(), text);
        EXPECT_TRUE(view.hasPendingSlices());
        // Its first and last paragraphs are in the document, highlighted; the rest is to come.
        const QString first = view.layoutText();
        EXPECT_LE(first.size(), 2 * bound);
        qsizetype head = 0;
        while (head < first.size() && first.at(head) == text.at(head))
            ++head;
        EXPECT_GT(head, 0);
        EXPECT_LT(head, first.size());
        EXPECT_TRUE(text.endsWith(first.sliced(head)));
        const auto isBold = [&view](const QString &line) {
            const qsizetype at = view.layoutText().indexOf(line);
            return at >= 0 && view.attributesAt(at + line.indexOf(u"bold"_s)).character.fontWeight() == QFont::Bold;
        };
        EXPECT_TRUE(isBold(u"line 1 with **bold**"_s));
        const int lastLine = int(text.count(u'\n')) - 3;
        EXPECT_TRUE(isBold(u"line %1 with **bold**"_s.arg(lastLine)));

        // Typing meanwhile: at the end, and near the beginning.
        QString expected = text;
        QTextCursor cursor(view.document());
        cursor.movePosition(QTextCursor::End);
        view.setTextCursor(cursor);
        type(view, u"tail"_s);
        expected += u"tail"_s;
        cursor.setPosition(int(view.layoutText().indexOf(u"line 3 "_s)));
        view.setTextCursor(cursor);
        type(view, u"head "_s);
        expected.insert(expected.indexOf(u"line 3 "_s), u"head "_s);
        EXPECT_EQ(view.text(), expected);

        QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
        const KivTextView::HighlightingStatistics statistics = view.highlightingStatistics();
        EXPECT_GE(statistics.pieces, (text.size() - 2 * bound) / bound);
        EXPECT_GT(statistics.longestPieceCharacters, 0);
        EXPECT_LE(statistics.longestPieceCharacters, bound);
        EXPECT_LE(statistics.longestSliceCharacters, 3 * bound);
        EXPECT_EQ(view.text(), expected);
        EXPECT_EQ(view.layoutText(), expected);
        EXPECT_TRUE(view.document()->toPlainText() == expected);
        expectSameAsDetached(view);
        if (shown) {
            EXPECT_GT(view.document()->lastBlock().layout()->lineCount(), 0);
        }

        // The history undoes what was typed where it was typed.
        for (int steps = 0; steps < 10 && view.canUndo(); ++steps)
            view.undo();
        EXPECT_EQ(view.text(), text);
    }
}

// A host's expression that spans lines, noting how many characters each search it was asked
// for covered.
class CountingPattern : public CustomHighlightingPattern
{
public:
    using CustomHighlightingPattern::CustomHighlightingPattern;
    using CustomHighlightingPattern::ranges;
    QList<HighlightingPatternRanges> ranges(const QString &text, TextRange within) const override
    {
        note(within.length);
        return CustomHighlightingPattern::ranges(text, within);
    }
    qsizetype settleRanges(
        const QString &text, qsizetype from, qsizetype end, QList<HighlightingPatternRanges> &settled) const override
    {
        note(end - from);
        return CustomHighlightingPattern::settleRanges(text, from, end, settled);
    }
    void note(qsizetype characters) const
    {
        longestSearch = qMax(longestSearch, characters);
        ++searches;
    }
    mutable qsizetype longestSearch = 0;
    mutable int searches = 0;
};

// A very long text with a host's expression that spans lines: each piece's search covers the
// piece, the rest after it and any stretch still open across it, never everything before it,
// and the end is highlighted as the whole text at once (stretches within a line, across many
// pieces, into the last paragraphs set at once, and one never closed).
TEST(KivTextViewTest, AHostsMultiLineExpressionSearchesEachPieceNotTheWholeText)
{
    QString text;
    qsizetype longestStretch = 0;
    qsizetype opened = -1;
    for (int i = 0; text.size() < 700000; ++i) {
        if (i == 2000 || i == 14000 || (i > 3000 && i % 997 == 0)) {
            if (opened < 0)
                opened = text.size();
            text += u"BEGIN "_s;
        }
        text += u"line %1 with a few words"_s.arg(i);
        if (i % 997 == 0 && opened >= 0 && i > 3000) {
            text += u" END"_s;
            longestStretch = qMax(longestStretch, text.size() - opened);
            opened = -1;
        }
        if (i == 2300) {
            text += u" END"_s;
            longestStretch = qMax(longestStretch, text.size() - opened);
            opened = -1;
        }
        text += u"\n"_s;
    }
    // One more that opens before the last paragraphs and closes among them, one never closed.
    text += u"BEGIN\n"_s + u"filler line\n"_s.repeated(100) + u"END\nBEGIN unclosed\n"_s + u"last\n"_s.repeated(20);
    auto bold = std::make_shared<TextFormat>();
    bold->isBold = true;
    auto pattern = std::make_shared<CountingPattern>(u"BEGIN[\\s\\S]*?END"_s, bold);
    KivTextView view;
    view.setHighlightingPatterns({pattern});
    view.setText(text);
    ASSERT_TRUE(view.hasPendingSlices());
    pattern->longestSearch = 0;
    pattern->searches = 0;
    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
    EXPECT_GT(view.highlightingStatistics().pieces, 100);
    EXPECT_GE(pattern->searches, view.highlightingStatistics().pieces);
    // A piece of at most 4,000 characters, the last paragraphs (some 1,000) and the longest
    // stretch open across it.
    EXPECT_LE(pattern->longestSearch, 4000 + 2000 + longestStretch);
    EXPECT_EQ(view.text(), text);
    expectSameAsDetached(view);
    EXPECT_EQ(view.attributesAt(text.indexOf(u"line 2100 "_s)).character.fontWeight(), QFont::Bold);
    EXPECT_NE(view.attributesAt(text.indexOf(u"line 2400 "_s)).character.fontWeight(), QFont::Bold);
    EXPECT_EQ(view.attributesAt(text.indexOf(u"filler line"_s)).character.fontWeight(), QFont::Bold);
    EXPECT_NE(view.attributesAt(text.indexOf(u"unclosed"_s)).character.fontWeight(), QFont::Bold);
}

// Any text longer than what fits in a frame goes in in pieces, and ends as the same text set at
// once would be: its text, its formats and its attachments (each standing for its own text),
// also a text whose line ends are carriage returns and line feeds.
// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// While a long text goes in piece by piece, the document grows with each and the scroll bar's
// handle with it: the bar is painted a few times a second then, not after every piece, and once
// the text is in it is painted again and shows the whole text.
TEST(KivTextViewTest, TheScrollBarIsNotPaintedAfterEveryPieceOfALongText)
{
    QString text;
    for (int i = 0; text.size() < 200000; ++i)
        text += u"line %1 with a few words and #00ff%2 in it\n"_s.arg(i).arg(i % 100, 2, 10, QLatin1Char('0'));
    EditingTestSupport::EditingView view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    PaintCounter counter;
    view.verticalScrollBar()->installEventFilter(&counter);
    view.setText(text);
    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 60000);
    const int pieces = view.highlightingStatistics().pieces;
    ASSERT_GT(pieces, 40);
    EXPECT_LT(counter.paints, pieces / 4);
    EXPECT_TRUE(view.verticalScrollBar()->updatesEnabled());
    const int paintsWhenDone = counter.paints;
    QTRY_VERIFY(counter.paints > paintsWhenDone);
    EXPECT_GE(view.verticalScrollBar()->maximum() + view.verticalScrollBar()->pageStep(),
        int(view.document()->documentLayout()->documentSize().height()) - 1);
}

TEST(KivTextViewTest, ATextLongerThanAFrameGoesInInPiecesAndEndsAsIfSetAtOnce)
{
    struct Case
    {
        const char *name;
        int lines;
        QString lineEnd;
    };
    const Case cases[] = {
        {"just over a frame", 160, u"\n"_s},
        {"100 KB", 3600, u"\n"_s},
        {"line ends of another system", 800, u"\r\n"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString text;
        for (int i = 0; i < c.lines; ++i) {
            text += (i % 7 == 0 ? u"- [ ] task %1 #00ff%2"_s.arg(i).arg(i % 100, 2, 10, QLatin1Char('0'))
                                : u"line %1 with **bold** and `code`"_s.arg(i))
                + c.lineEnd;
        }
        ASSERT_GT(text.size(), 4096);
        QString read = text;
        read.replace(u"\r\n"_s, u"\n"_s);
        EditingTestSupport::EditingView view;
        view.setMarkupMode(MarkupMode::GrayOut);
        view.setText(text);
        EXPECT_TRUE(view.hasPendingSlices());
        EXPECT_LT(view.layoutText().size(), 4096);
        EXPECT_EQ(view.text(), read);
        QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 60000);
        EXPECT_GT(view.highlightingStatistics().pieces, 0);
        EXPECT_TRUE(view.text() == read);
        const AttributedString whole
            = TextAttachmentTransformer::transformedValue(read, view.textAttachmentPatterns(), view.basicFont());
        EXPECT_TRUE(view.layoutText() == whole.string());
        const QString laidOut = view.layoutText();
        QString fromDocument;
        for (qsizetype i = 0; i < laidOut.size(); ++i) {
            if (laidOut.at(i) == QChar::ObjectReplacementCharacter)
                fromDocument += TextAttachments::sourceText(view.attachmentAt(i)).value_or(u"?"_s);
            else
                fromDocument += laidOut.at(i);
        }
        EXPECT_TRUE(fromDocument == read);
        // Its formats, in a view of the same highlightings without attachments.
        KivTextView formats;
        formats.setHighlightingPatterns(view.highlightingPatterns());
        formats.setMarkupMode(MarkupMode::GrayOut);
        formats.setText(text);
        EXPECT_TRUE(formats.hasPendingSlices());
        QTRY_VERIFY_WITH_TIMEOUT(!formats.hasPendingSlices(), 60000);
        expectSameAsDetached(formats);
        EXPECT_FALSE(view.canUndo());
        EXPECT_FALSE(view.document()->isModified());
    }
}

// A very long text with carriage returns (a line end the document makes one paragraph break
// of) reads back as such a text always did.
TEST(KivTextViewTest, AVeryLongTextWithCarriageReturnsReadsBackAsBefore)
{
    QString text;
    for (int i = 0; text.size() < 600000; ++i)
        text += u"line %1 of a note from elsewhere\r\n"_s.arg(i);
    QString read = text;
    read.replace(u"\r\n"_s, u"\n"_s);
    KivTextView view;
    view.setText(text);
    QTRY_VERIFY_WITH_TIMEOUT(!view.hasPendingSlices(), 120000);
    EXPECT_TRUE(view.text() == read);
    EXPECT_TRUE(view.layoutText() == read);
}

TEST(KivTextViewTest, ALongTextShowsAtOnceAndScrollsToItsCaretOnceLaidOutInSlices)
{
    KivTextView view;
    view.resize(400, 300);
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += u"line %1 of a long text\n"_s.arg(i);
    view.setText(text);
    // All of it in the document while hidden (it goes in in pieces otherwise, each laid out as
    // it goes in once the view shows).
    view.completeText();
    view.moveCaretToEnd();
    view.show();
    // Showing lays out what shows, not everything up to the caret at the end.
    EXPECT_TRUE(view.textCursor().atEnd());
    EXPECT_EQ(view.document()->lastBlock().previous().layout()->lineCount(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    QTRY_VERIFY(view.verticalScrollBar()->value() > 0 && view.viewport()->rect().contains(view.cursorRect()));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect()));
    EXPECT_GT(view.document()->lastBlock().previous().layout()->lineCount(), 0);
    EXPECT_EQ(view.text(), text);

    // A long text set into a view on screen is laid out and highlighted to its end too.
    view.setText(text + text);
    QTRY_VERIFY(!view.hasPendingSlices());
    EXPECT_FALSE(view.hasPendingSlices());
    EXPECT_GT(view.document()->lastBlock().previous().layout()->lineCount(), 0);

    // A short text scrolls at once, as a text edit does.
    KivTextView shortView;
    shortView.resize(400, 100);
    shortView.show();
    QString lines;
    for (int i = 0; i < 100; ++i)
        lines += u"line %1\n"_s.arg(i);
    shortView.setText(lines);
    shortView.moveCaretToEnd();
    EXPECT_GT(shortView.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(shortView.viewport()->rect().contains(shortView.cursorRect()));
}

TEST(KivTextViewTest, TypingAndDeletingAreUndoneWordByWord)
{
    KivTextView view;
    qint64 now = 0;
    view.setHistoryClock([&now] { return now; }, 1000);
    view.show();
    view.setFocus();
    view.setText(u"start "_s);
    view.moveCursor(QTextCursor::End);
    type(view, u"one two three"_s);
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(&view, Qt::Key_Backspace);
    ASSERT_EQ(view.text(), u"start one tw"_s);
    now += 1000;
    // After a pause, the same word goes on in a step of its own.
    type(view, u"o"_s);
    // Deleting stopped at the word's start: the space went with the next character.
    const QStringList expected {u"start one tw"_s, u"start one two "_s, u"start one two three"_s, u"start one two "_s,
        u"start one "_s, u"start "_s};
    QStringList undone;
    while (view.canUndo()) {
        view.undo();
        undone.append(view.text());
    }
    EXPECT_EQ(undone, expected);
    while (view.canRedo())
        view.redo();
    EXPECT_EQ(view.text(), u"start one two"_s);
}

TEST(KivTextViewTest, LinksLookLikeLinksAndOpenOnCtrlClickThroughTheDesktop)
{
    KivTextView view;
    view.addHighlightingPattern(std::make_shared<URLHighlightingPattern>());
    QList<QUrl> opened;
    view.setLinkOpener([&opened](const QUrl &url) { opened.append(url); });
    view.resize(500, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.setText(u"see https://example.com/a%20b here"_s);
    const qsizetype inLink = view.text().indexOf(u"example"_s);
    const QTextCharFormat drawn = view.drawnFormatAt(inLink);
    EXPECT_EQ(drawn.foreground().color(), view.palette().color(QPalette::Link));
    EXPECT_TRUE(drawn.fontUnderline());
    EXPECT_FALSE(view.drawnFormatAt(0).fontUnderline());

    QTextCursor cursor(view.document());
    cursor.setPosition(int(inLink));
    const QPoint onLink = view.cursorRect(cursor).center() + QPoint(2, 0);
    cursor.setPosition(1);
    const QPoint offLink = view.cursorRect(cursor).center() + QPoint(2, 0);
    struct Case
    {
        const char *name;
        bool editable;
        Qt::KeyboardModifiers modifiers;
        QPoint point;
        bool opens;
    };
    const Case cases[] = {
        {"ctrl+click in an editable view", true, Qt::ControlModifier, onLink, true},
        {"a plain click places the caret", true, Qt::NoModifier, onLink, false},
        {"ctrl+click beside the link", true, Qt::ControlModifier, offLink, false},
        {"a plain click in a view that only shows", false, Qt::NoModifier, onLink, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        view.setEditable(c.editable);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, c.modifiers, c.point);
        EXPECT_EQ(opened, c.opens ? QList<QUrl> {QUrl(u"https://example.com/a%20b"_s)} : QList<QUrl> {});
        EXPECT_EQ(view.text(), u"see https://example.com/a%20b here"_s);
    }
}

TEST(KivTextViewTest, TheTextReadsBackExactlyAsTyped)
{
    KivTextView view;
    view.show();
    view.setFocus();
    QTest::keyClicks(&view, u"a"_s);
    QTest::keyClick(&view, Qt::Key_Return, Qt::ShiftModifier);
    type(view, u"b\u00a0c"_s);
    QTest::keyClick(&view, Qt::Key_Return);
    type(view, u"\u00e9\U0001F600"_s);
    EXPECT_EQ(view.text(), u"a\nb\u00a0c\n\u00e9\U0001F600"_s);
    EXPECT_FALSE(view.text().contains(QChar::ParagraphSeparator));
    EXPECT_FALSE(view.text().contains(QChar::LineSeparator));
    view.selectAll();
    EXPECT_EQ(view.selectedText(), view.text());
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), view.text());
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasHtml());
    // Pasted markup is text.
    auto *data = new QMimeData;
    data->setHtml(u"<b>bold</b>"_s);
    data->setText(u"<b>bold</b>"_s);
    QApplication::clipboard()->setMimeData(data);
    view.moveCursor(QTextCursor::End);
    view.paste();
    EXPECT_TRUE(view.text().endsWith(u"<b>bold</b>"_s));
}

class UpperCaseReceiver : public MimeDataReceiver
{
public:
    QStringList mimeTypes() const override { return {u"text/plain"_s, u"application/x-shout"_s}; }
    Qt::DropAction dragOperationForData(const QMimeData &data) const override
    {
        return data.hasFormat(u"application/x-shout"_s) ? Qt::CopyAction : Qt::IgnoreAction;
    }
    std::optional<QString> stringFromData(const QMimeData &data, const std::optional<TextViewContext> &) const override
    {
        return QString::fromUtf8(data.data(u"application/x-shout"_s)).toUpper();
    }
    std::optional<AttributedString> attributedStringFromData(
        const QMimeData &data, const std::optional<TextViewContext> &context) const override
    {
        return AttributedString(stringFromData(data, context).value_or(QString()));
    }
};

TEST(KivTextViewTest, PastesGoThroughTheReceiversFirst)
{
    KivTextView view;
    MimeDataReceiverController controller;
    controller.add(std::make_shared<UpperCaseReceiver>());
    view.setMimeDataReceiverController(&controller);
    EXPECT_EQ(view.readableMimeTypes(), (QStringList {u"text/plain"_s, u"application/x-shout"_s}));
    auto *shout = new QMimeData;
    shout->setData(u"application/x-shout"_s, "hey");
    shout->setText(u"quiet"_s);
    QApplication::clipboard()->setMimeData(shout);
    view.paste();
    EXPECT_EQ(view.text(), u"HEY"_s);
    // Nothing that a receiver reads: nothing changes.
    auto *plain = new QMimeData;
    plain->setText(u"quiet"_s);
    QApplication::clipboard()->setMimeData(plain);
    view.paste();
    EXPECT_EQ(view.text(), u"HEY"_s);
    controller.add(std::make_shared<TextMimeDataReceiver>());
    view.paste();
    EXPECT_EQ(view.text(), u"HEY quiet"_s);
    view.setEditable(false);
    view.paste();
    EXPECT_EQ(view.text(), u"HEY quiet"_s);
}

TEST(KivTextViewTest, FocusInAndOutAreTold)
{
    QWidget window;
    auto *view = new KivTextView(&window);
    auto *other = new KivTextView(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    ASSERT_FALSE(view->isFocused());
    QList<bool> changes;
    QObject::connect(view, &KivTextView::focusedChanged, view, [&changes](bool is) { changes.append(is); });
    view->setFocus();
    EXPECT_TRUE(view->isFocused());
    other->setFocus();
    EXPECT_FALSE(view->isFocused());
    EXPECT_EQ(changes, (QList<bool> {true, false}));
}

TEST(KivTextViewTest, SelectedTextColours)
{
    KivTextView view;
    EXPECT_FALSE(view.selectedTextBackgroundColor());
    view.setSelectedTextBackgroundColor(QColor(Qt::green));
    view.setSelectedTextForegroundColor(QColor(Qt::white));
    EXPECT_EQ(view.palette().color(QPalette::Highlight), QColor(Qt::green));
    EXPECT_EQ(view.palette().color(QPalette::HighlightedText), QColor(Qt::white));
    view.setSelectedTextBackgroundColor(std::nullopt);
    EXPECT_FALSE(view.selectedTextBackgroundColor());
    EXPECT_EQ(view.palette().color(QPalette::Highlight), QApplication::palette(&view).color(QPalette::Highlight));
    EXPECT_EQ(view.selectedTextForegroundColor(), QColor(Qt::white));
}

} // namespace
