/*
 * Drives KivTextView, largely by simulated keys, and compares text, caret and selection
 * afterwards: Return continuing an indentation, keys that indent lines, commands that toggle
 * markers, insertions, and pasting. Several tables write the caret as a bar, which
 * setTextWithCaret turns into a cursor position and withCaret turns back. Positions count the
 * laid-out text, where a box such as [x] is one character in an EditingView, while text() returns
 * what was written. After a change the table tests undo once and expect the starting text again.
 */
#include "framework/text/KivTextView.h"
#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "tests/framework/text/EditingTestSupport.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace EditingTestSupport;

namespace {

// The caret goes where "|" stands; the bar is not part of the text.
void setTextWithCaret(KivTextView &view, const QString &marked)
{
    // The text must contain a bar, and the first one counts.
    const qsizetype caret = marked.indexOf(QLatin1Char('|'));
    QString text = marked;
    text.remove(caret, 1);
    // Where the caret goes in the laid-out text, where an attachment is one character.
    view.setText(text.left(caret));
    // With just the part before the caret in the view, the length of the layout is the caret's
    // position. For "[x] done|" in an EditingView that is 6, not 8, since the box takes one place.
    const qsizetype layoutCaret = view.layoutText().size();
    view.setText(text);
    view.setTextCursor(cursorAt(view, layoutCaret));
}

// The text as written with "|" at the caret.
QString withCaret(const KivTextView &view)
{
    QString text = view.text();
    // The way back: the written form of all that precedes the cursor is as long as the caret's
    // index in text().
    text.insert(view.substringWithStringAttachments(0, view.textCursor().position()).size(), QLatin1Char('|'));
    return text;
}

TEST(KeptIndentationTest, ReturnContinuesThePrefixOfEachKind)
{
    struct Case
    {
        const char *name;
        QString before;
        QString after;
    };
    // Return on a bare dash, box or run of spaces removes that prefix and adds no line, while a
    // bare number goes on counting. In a split line the prefix is left out if the rest already
    // starts with it: "  foo|  bar" gains nothing, but "    foo|  bar" gets four spaces in front
    // of its own two. With the caret inside the leading spaces, the spaces before it go.
    const Case cases[] = {
        {"spaces", u"    code|"_s, u"    code\n    |"_s},
        {"tabs", u"\t\tx|"_s, u"\t\tx\n\t\t|"_s},
        {"dash", u"- item|"_s, u"- item\n- |"_s},
        {"star, indented", u"  * item|"_s, u"  * item\n  * |"_s},
        {"number", u"  2. item|"_s, u"  2. item\n  3. |"_s},
        {"number gaining a digit", u"9. x|"_s, u"9. x\n10. |"_s},
        {"number past 64 bits", u"99999999999999999999. x|"_s, u"99999999999999999999. x\n100000000000000000000. |"_s},
        {"number prefix only goes on", u"1. |"_s, u"1. \n2. |"_s},
        {"quote", u"> said|"_s, u"> said\n> |"_s},
        {"ticked box", u"[x] done|"_s, u"[x] done\n[ ] |"_s},
        {"box after a tab", u"\t[ ] task|"_s, u"\t[ ] task\n\t[ ] |"_s},
        {"box in a list: the longer prefix wins", u"- [x] task|"_s, u"- [x] task\n- |"_s},
        {"plain line", u"plain|"_s, u"plain\n|"_s},
        {"split inside a line", u"    foo|  bar"_s, u"    foo\n    |  bar"_s},
        {"rest already begins with the prefix", u"  foo|  bar"_s, u"  foo\n|  bar"_s},
        {"dash prefix only ends the list", u"a\n- |"_s, u"a\n|"_s},
        {"spaces only end the indentation", u"x\n    |"_s, u"x\n|"_s},
        {"box prefix only ends the tasks", u"[ ] |"_s, u"|"_s},
        {"caret inside the leading spaces", u"  |- item"_s, u"|- item"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingView view;
        setTextWithCaret(view, c.before);
        // Read from the view, so it is the case's text without the bar.
        const QString before = view.text();
        QTest::keyClick(&view, Qt::Key_Return);
        EXPECT_EQ(withCaret(view), c.after);
        // One step back restores the text exactly.
        view.undo();
        EXPECT_EQ(view.text(), before);
    }
}

TEST(KeptIndentationTest, RulesAndTheSwitch)
{
    KivTextView view;
    setTextWithCaret(view, u"    code|"_s);
    QTest::keyClick(&view, Qt::Key_Return);
    // Without a rule a plain view adds just the line break.
    EXPECT_EQ(view.text(), u"    code\n"_s);

    view.setKeepIndention(true);
    // Repeated on purpose: switching on twice must not add a second rule.
    view.setKeepIndention(true);
    EXPECT_EQ(view.keepingIndentions().size(), 1);
    auto other = std::make_shared<BoxPattern>();
    // The view's own rule now stands second, so switching off has to find that very rule and leave
    // the other in place.
    view.setKeepingIndentions({other, view.keepingIndentions().first()});
    view.setKeepIndention(false);
    ASSERT_EQ(view.keepingIndentions().size(), 1);
    EXPECT_EQ(view.keepingIndentions().first(), other);

    // Equal lengths: the view's own rule before the attachment and highlighting patterns.
    view.setKeepIndention(true);
    view.addHighlightingPattern(std::make_shared<ListElementMDHighlightingPattern>());
    EXPECT_EQ(view.indention(u"  - x"_s), u"  - "_s);
    EXPECT_EQ(view.indention(u"  x"_s), u"  "_s);
    // No indentation is reported as nullopt, not as an empty string.
    EXPECT_EQ(view.indention(u"x"_s), std::nullopt);
    const std::optional<KivTextView::ExistingIndentation> existing = view.indentionOf(u"  - x"_s);
    ASSERT_TRUE(existing);
    EXPECT_EQ(existing->string, u"  - "_s);
    // The cast gives null for any other rule, so this also tells which rule supplied the prefix.
    EXPECT_TRUE(dynamic_cast<const ListElementMDHighlightingPattern *>(existing->rule));
}

TEST(KeptIndentationTest, IndentationKeysOnSelections)
{
    struct Case
    {
        const char *name;
        KivTextView::Indent indent;
        QString text;
        // Anchor and position are equal where the case starts from a caret alone.
        qsizetype anchor;
        qsizetype position;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString expected;
        // The selection afterwards, as (anchor, position), or the caret alone (-1, position).
        qsizetype expectedAnchor;
        // The selection ends with the last changed line, before its break. In the case ending
        // after a break, 0 to 2 becomes 0 to 2 although a tab was added: it now covers the tab and
        // a.
        qsizetype expectedPosition;
    };
    // Seven characters in four lines, the third of them empty. Tab over all of it adds one tab per
    // line, the empty one included, so the selection grows from 7 to 11.
    const QString three = u"a\n\tb\n\nc"_s;
    // A selection that ends right after a break does not touch the line that follows. Unindenting
    // by four spaces takes four from "      a" but leaves "  b" alone, as it has just two. The
    // space setting does not change the Tab key, which still inserts tabs. When indenting is
    // disabled, Tab does not even replace the selection.
    const Case cases[] = {
        {"tab over lines", KivTextView::Indent::tabs(), three, 0, 7, Qt::Key_Tab, {}, u"\ta\n\t\tb\n\t\n\tc"_s, 0, 11},
        {"ctrl ] over lines", KivTextView::Indent::tabs(), three, 0, 4, Qt::Key_BracketRight, Qt::ControlModifier,
            u"\ta\n\t\tb\n\nc"_s, 0, 6},
        {"selection ending after a break", KivTextView::Indent::tabs(), three, 0, 2, Qt::Key_Tab, {},
            u"\ta\n\tb\n\nc"_s, 0, 2},
        {"shift tab removes one tab", KivTextView::Indent::tabs(), u"\ta\n\t\tb\nc"_s, 0, 8, Qt::Key_Backtab, {},
            u"a\n\tb\nc"_s, 0, 6},
        {"ctrl [ with spaces", KivTextView::Indent::spaces(4), u"      a\n  b\n    c"_s, 0, 17, Qt::Key_BracketLeft,
            Qt::ControlModifier, u"  a\n  b\nc"_s, 0, 9},
        {"tab still inserts a tab with spaces", KivTextView::Indent::spaces(4), u"a\nb"_s, 0, 3, Qt::Key_Tab, {},
            u"\ta\n\tb"_s, 0, 5},
        {"tab on a list line indents it", KivTextView::Indent::tabs(), u"- item"_s, 3, 3, Qt::Key_Tab, {},
            u"\t- item"_s, -1, 4},
        {"tab on a plain line types a tab", KivTextView::Indent::tabs(), u"plain"_s, 2, 2, Qt::Key_Tab, {},
            u"pl\tain"_s, -1, 3},
        {"disabled: nothing", KivTextView::Indent::disabled(), u"- item"_s, 0, 6, Qt::Key_Tab, {}, u"- item"_s, 0, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KivTextView view;
        // Makes "- item" a list line, where Tab indents the line; on the plain line it types a tab
        // at the caret.
        view.addHighlightingPattern(std::make_shared<ListElementMDHighlightingPattern>());
        view.setIndent(c.indent);
        view.setText(c.text);
        select(view, c.anchor, c.position);
        QTest::keyClick(&view, c.key, c.modifiers);
        EXPECT_EQ(view.text(), c.expected);
        const QTextCursor cursor = view.textCursor();
        if (c.expectedAnchor < 0) {
            EXPECT_FALSE(cursor.hasSelection());
        } else {
            EXPECT_EQ(cursor.anchor(), c.expectedAnchor);
        }
        EXPECT_EQ(cursor.position(), c.expectedPosition);
        // Together with the canUndo check below this proves that a change is exactly one step, and
        // that a key without effect leaves no step at all.
        if (c.expected != c.text) {
            view.undo();
            EXPECT_EQ(view.text(), c.text);
        }
        EXPECT_FALSE(view.canUndo());
    }
}

TEST(ListPatternsTest, LineCommandsToggleMarkers)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<LineTransformer> command;
        QString text;
        QString expected;
    };
    const auto numbered = std::make_shared<NumericListElementMDHighlightingPattern>();
    const auto bullets = std::make_shared<ListElementMDHighlightingPattern>();
    // The markers are toggled line by line: in "x\n   * y" the first line gains a star while the
    // second loses its star and the spaces before it. Removing numbers does not depend on their
    // sequence, so 13 goes as well. An empty line is quoted too.
    const Case cases[] = {
        {"number lines", numbered, u"a\nb\nc"_s, u"1. a\n2. b\n3. c"_s},
        {"unnumber lines", numbered, u"1. a\n2. b\n13. c"_s, u"a\nb\nc"_s},
        {"bullet lines", bullets, u"x\n   * y"_s, u"* x\ny"_s},
        {"dash is no star", bullets, u"- x"_s, u"* - x"_s},
        {"quote lines", std::make_shared<QuoteMDHighlightingPattern>(), u"a\n\nb"_s, u"> a\n> \n> b"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KivTextView view;
        view.setText(c.text);
        view.selectAll();
        view.perform(*c.command);
        EXPECT_EQ(view.text(), c.expected);
        // The selection has to grow or shrink with the lines, so that the command can be repeated
        // on them.
        EXPECT_EQ(view.selectedText(), c.expected);
        view.undo();
        EXPECT_EQ(view.text(), c.text);
    }
    // Numbers are passed as text, which lets the Return test count past 64 bits. 199 carries
    // through two digits, and 999 carries out at the front and becomes a digit longer.
    EXPECT_EQ(NumericListElementMDHighlightingPattern::successor(u"0"_s), u"1"_s);
    EXPECT_EQ(NumericListElementMDHighlightingPattern::successor(u"199"_s), u"200"_s);
    EXPECT_EQ(NumericListElementMDHighlightingPattern::successor(u"999"_s), u"1000"_s);
}

TEST(EditingOperationsTest, TransformsAndInsertionsAreOneStepEach)
{
    EditingView view;
    view.setText(u"a bold word"_s);
    // Covers "bold", positions 2 up to 6.
    select(view, 2, 6);
    view.perform(BoldMDHighlightingPattern());
    EXPECT_EQ(view.text(), u"a **bold** word"_s);
    view.undo();
    EXPECT_EQ(view.text(), u"a bold word"_s);

    // A command that needs a selection does nothing on a caret.
    select(view, 2, 2);
    view.perform(BoldMDHighlightingPattern());
    EXPECT_EQ(view.text(), u"a bold word"_s);

    struct Case
    {
        const char *name;
        QString marked;
        QString inserted;
        QString expected;
    };
    // A space is put between the insertion and a neighbouring letter, but not next to a bracket,
    // an existing space or an end of the text. "a|b" therefore gets two spaces and "(|)" none.
    const Case cases[] = {
        {"between letters", u"a|b"_s, u"word"_s, u"a word b"_s},
        {"inside brackets", u"(|)"_s, u"word"_s, u"(word)"_s},
        {"after a space", u"- |"_s, u"word"_s, u"- word"_s},
        {"at the ends", u"|"_s, u"word"_s, u"word"_s},
        {"a box", u"x|"_s, u"[ ]"_s, u"x [ ]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setTextWithCaret(view, c.marked);
        view.insertAtCurrentSelection(c.inserted);
        EXPECT_EQ(view.text(), c.expected);
        view.undo();
        EXPECT_EQ(view.text(), QString(c.marked).remove(QLatin1Char('|')));
    }
    view.setText(u"one\n[x] two\nthree"_s);
    EXPECT_EQ(view.getLine(5), u"[x] two"_s);
    // The range is a start and a length in the laid-out text: the box, four characters for " two"
    // and the break make 6, or 5 without the break. getLine above returns the written form with
    // all of "[x]".
    EXPECT_EQ(view.getLineRange(5, true), (TextRange {4, 6}));
    EXPECT_EQ(view.getLineRange(5, false), (TextRange {4, 5}));
}

TEST(EditingOperationsTest, PasteCleansUpListMarkers)
{
    struct Case
    {
        const char *name;
        QString marked;
        QString pasted;
        QString expected;
    };
    // An item pasted on an item of the same kind starts a new line and keeps its own number, so 7
    // stays 7. On an empty item it takes over the marker and the indentation already there. Plain
    // text, or an item of another kind, joins the line after a space. The tail "def" follows the
    // last pasted line once.
    const Case cases[] = {
        {"item after an item", u"- abc|"_s, u"- x"_s, u"- abc\n- x"_s},
        {"indented item on an empty item", u"- |"_s, u"  - x"_s, u"- x"_s},
        {"item on an indented empty item", u"    - |"_s, u"- y"_s, u"    - y"_s},
        {"text on an item", u"- abc|"_s, u"x"_s, u"- abc x"_s},
        {"numbers go by the same rule", u"1. abc|"_s, u"7. x"_s, u"1. abc\n7. x"_s},
        {"other kind of prefix", u"- abc|"_s, u"1. x"_s, u"- abc 1. x"_s},
        {"several lines in the middle keep the tail once", u"- abc|def"_s, u"- x\n- y"_s, u"- abc\n- x\n- y def"_s},
        {"boxes", u"[ ] a|"_s, u"[x] b"_s, u"[ ] a\n[x] b"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditingView view;
        // URLs are listed before plain text; the pasted samples are all plain text.
        MimeDataReceiverController receivers(
            {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()});
        view.setMimeDataReceiverController(&receivers);
        setTextWithCaret(view, c.marked);
        QApplication::clipboard()->setText(c.pasted);
        // The real key press is used so that the paste takes its way through the clipboard and the
        // receivers.
        QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(view.text(), c.expected);
        // The pasted text and the cleaned-up markers have to disappear in the same step.
        view.undo();
        EXPECT_EQ(view.text(), QString(c.marked).remove(QLatin1Char('|')));
    }
}

} // namespace
