#include "framework/text/MarkdownHighlightingPatterns.h"
#include "framework/text/MarkdownTextView.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString longNote()
{
    QString note;
    for (int i = 0; i < 40; ++i)
        note += u"Paragraph %1 with **bold** and `code`.\n"_s.arg(i);
    note += u"```\nline a\nline b\nline c\n```\n"_s;
    for (int i = 0; i < 40; ++i)
        note += u"- item %1\n"_s.arg(i);
    return note;
}

void replace(KivTextView &view, qsizetype position, qsizetype length, const QString &text)
{
    QTextCursor cursor(view.document());
    cursor.setPosition(int(position));
    cursor.setPosition(int(position + length), QTextCursor::KeepAnchor);
    cursor.insertText(text);
}

// Every character's attributes after the edits equal those of a view that highlights the
// same text in one whole pass.
void expectSameAsWholePass(const MarkdownTextView &view)
{
    MarkdownTextView whole;
    whole.setMarkupMode(view.markupMode());
    whole.setText(view.text());
    ASSERT_EQ(whole.text(), view.text());
    for (qsizetype i = 0; i < view.text().size(); ++i) {
        ASSERT_EQ(view.attributesAt(i), whole.attributesAt(i)) << "at " << i << " in\n" << view.text().toStdString();
    }
    QTextBlock mine = view.document()->begin();
    QTextBlock theirs = whole.document()->begin();
    for (; mine.isValid() && theirs.isValid(); mine = mine.next(), theirs = theirs.next())
        ASSERT_EQ(mine.blockFormat(), theirs.blockFormat()) << "paragraph " << mine.blockNumber();
}

TEST(IncrementalHighlightingTest, TypingFormatsOnlyTheParagraphItChanges)
{
    MarkdownTextView view;
    view.setText(longNote());
    const int wholeRuns = view.highlightingStatistics().wholeRuns;
    view.show();
    view.setFocus();
    QTextCursor cursor(view.document()->findBlockByNumber(10));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, u" *new*"_s);
    EXPECT_EQ(view.highlightingStatistics().lastFirstBlock, 10);
    EXPECT_EQ(view.highlightingStatistics().lastBlockCount, 1);
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, wholeRuns);
    EXPECT_EQ(view.attributesAt(view.textCursor().position() - 2).textStyle(), u"italic"_s);

    // At the very end of the note too.
    view.moveCursor(QTextCursor::End);
    QTest::keyClicks(&view, u"x"_s);
    EXPECT_EQ(view.highlightingStatistics().lastBlockCount, 1);
    EXPECT_EQ(view.highlightingStatistics().wholeRuns, wholeRuns);
    expectSameAsWholePass(view);
}

// The highlighting of an edit joins the layout of the edit: one layout pass a keystroke, not
// one for the text and another for its formats. A keystroke that changes a paragraph's format
// (a line becoming a header) still ends with the formats of a whole pass.
TEST(IncrementalHighlightingTest, AKeystrokeIsLaidOutOnce)
{
    MarkdownTextView view;
    view.setText(longNote());
    view.resize(500, 400);
    view.show();
    view.setFocus();
    QTextCursor cursor(view.document()->findBlockByNumber(10));
    cursor.movePosition(QTextCursor::EndOfBlock);
    view.setTextCursor(cursor);
    QCoreApplication::processEvents();
    QSignalSpy layouts(view.document()->documentLayout(), &QAbstractTextDocumentLayout::update);
    const int runs = view.highlightingStatistics().runs;
    QTest::keyClick(&view, Qt::Key_X);
    EXPECT_EQ(view.highlightingStatistics().runs, runs + 1);
    EXPECT_EQ(layouts.count(), 1) << "the keystroke and its formats were laid out in one pass";

    cursor.setPosition(view.document()->findBlockByNumber(12).position());
    view.setTextCursor(cursor);
    QTest::keyClicks(&view, u"# "_s);
    EXPECT_EQ(view.attributesAt(view.textCursor().position()).textStyle(), u"header"_s);
    expectSameAsWholePass(view);
}

TEST(IncrementalHighlightingTest, AnEditInsideACodeBlockFormatsTheWholeBlock)
{
    MarkdownTextView view;
    view.setText(longNote());
    // "line b" is the block after the fence at paragraph 40.
    const QTextBlock lineB = view.document()->findBlockByNumber(42);
    ASSERT_EQ(lineB.text(), u"line b"_s);
    replace(view, lineB.position() + 4, 0, u"X"_s);
    EXPECT_EQ(view.highlightingStatistics().lastFirstBlock, 40);
    EXPECT_EQ(view.highlightingStatistics().lastBlockCount, 5);
    expectSameAsWholePass(view);
}

// An edit is highlighted over all it may affect, but only the paragraphs whose look changed are
// given their formats again: giving a paragraph formats lays it out again.
TEST(IncrementalHighlightingTest, OnlyParagraphsWhoseLookChangedAreLaidOutAgain)
{
    struct Case
    {
        const char *name;
        QString text;
        QString before; // the edit goes in front of the first match
        QString inserted;
        int highlighted;
        int changed;
    };
    const QList<Case> cases {
        {"a line inside a code block", u"a\n```\nline a\nline b\n```\nb"_s, u"line b"_s, u"X"_s, 4, 1},
        {"a line after a blank line", u"para\n\n\nlast"_s, u"last"_s, u"x"_s, 3, 1},
        // The fences and the lines between become a code block, "x" is a new paragraph, and
        // the empty line changes only its line feed's attributes (the box under it).
        {"a fence that closes a block", u"a\n```\none\n\ntwo\nx"_s, u"x"_s, u"```\n"_s, 6, 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownTextView view;
        view.setText(c.text);
        const qsizetype at = c.text.indexOf(c.before);
        ASSERT_GE(at, 0);
        replace(view, at, 0, c.inserted);
        EXPECT_EQ(view.highlightingStatistics().lastBlockCount, c.highlighted);
        EXPECT_EQ(view.highlightingStatistics().lastChangedBlockCount, c.changed);
        expectSameAsWholePass(view);
    }
}

TEST(IncrementalHighlightingTest, AnEditThatChangesWhichFencesPairFormatsEverythingBetween)
{
    MarkdownTextView view;
    view.setText(u"a\n```\none\n```\nb\n```\ntwo\n```\nc"_s);
    EXPECT_EQ(view.attributesAt(6).textStyle(), u"code-block"_s);
    // Removing the first closing fence pairs the first opening with the second opening fence.
    const qsizetype closing = view.text().indexOf(u"```\nb"_s);
    replace(view, closing, 4, QString());
    EXPECT_EQ(view.text(), u"a\n```\none\nb\n```\ntwo\n```\nc"_s);
    EXPECT_EQ(view.highlightingStatistics().lastFirstBlock, 1);
    EXPECT_EQ(view.highlightingStatistics().lastBlockCount, 6);
    expectSameAsWholePass(view);
}

TEST(IncrementalHighlightingTest, EditsGiveTheSameFormatsAsAWholePass)
{
    struct Edit
    {
        const char *name;
        qsizetype position;
        qsizetype length;
        const char *text;
    };
    // Applied one after another to the same note.
    const QString start = u"# Title\n"
                          "Some **bold** and *it* text.\n"
                          "\n"
                          "\n"
                          "- item\n"
                          "  - nested\n"
                          "> quote **b**\n"
                          "```\n"
                          "code **x**\n"
                          "# in code\n"
                          "```\n"
                          "tail ::m:: \u00e9\U0001F600 end"_s;
    const Edit edits[] = {
        {"close an italic stretch", 8, 0, "*"},
        {"split a bold stretch with a line break", 11, 0, "\n"},
        {"join the lines again", 11, 1, ""},
        {"type into a blank line before a list", 37, 0, "  "},
        {"clear that line", 37, 2, ""},
        {"turn the list item into plain text", 39, 2, ""},
        {"open a code block above the others", 0, 0, "```\n"},
        {"remove it", 0, 4, ""},
        {"break the closing fence", 88, 1, ""},
        {"mend it", 88, 0, "`"},
        {"paste several lines in the middle of one", 20, 0, "one\n> two\n```\nthree"},
        {"delete across paragraphs", 5, 40, ""},
        {"replace everything", 0, -1, "**all new**\n- a"},
        {"delete everything", 0, -1, ""},
        {"type into the empty note", 0, 0, "# again"},
    };
    for (const MarkupMode mode : {MarkupMode::KeepMarkup, MarkupMode::GrayOut, MarkupMode::Hide}) {
        MarkdownTextView view;
        view.setMarkupMode(mode);
        view.setText(start);
        const int wholeRuns = view.highlightingStatistics().wholeRuns;
        for (const Edit &edit : edits) {
            SCOPED_TRACE(edit.name);
            const qsizetype length = edit.length < 0 ? view.text().size() : edit.length;
            ASSERT_LE(edit.position + length, view.text().size());
            replace(view, edit.position, length, QString::fromUtf8(edit.text));
            expectSameAsWholePass(view);
            EXPECT_EQ(view.highlightingStatistics().wholeRuns, wholeRuns);
        }
    }
}

HighlightingList everyKind()
{
    auto boxed = std::make_shared<TextFormat>();
    boxed->roundedBackgroundColor = QColor(Qt::cyan);
    auto fixed = std::make_shared<TextFormat>();
    fixed->isBold = true;
    return {
        std::make_shared<IndentionHighlightingPattern>(),
        std::make_shared<LinkMDHighlightingPattern>(),
        std::make_shared<URLHighlightingPattern>(),
        // A host's expression that spans lines.
        std::make_shared<CustomHighlightingPattern>(u"BEGIN[\\s\\S]*?END"_s, boxed),
        std::make_shared<HighlightingRange>(fixed,
            [] {
                return QList<TextRange> {{0, 3}, {500, 4}};
            }),
    };
}

TEST(IncrementalHighlightingTest, EveryKindOfHighlightingGivesTheSameFormatsAfterEdits)
{
    struct Edit
    {
        const char *name;
        qsizetype position;
        qsizetype length;
        const char *text;
    };
    const QString start = u"Intro [link](https://a.example) and https://b.example/x\n"
                          "  indented\n"
                          "\tand wrapped\n"
                          "BEGIN one\n"
                          "two\n"
                          "END three\n"
                          "tail"_s;
    const Edit edits[] = {
        {"type into the host's stretch", 92, 0, "x"},
        {"break its end", 95, 1, ""},
        {"mend it", 95, 0, "E"},
        {"open another above", 0, 0, "BEGIN\n"},
        {"indent a line", 62, 0, "   "},
        {"edit the link target", 36, 0, "/path"},
    };
    KivTextView view;
    view.setHighlightingPatterns(everyKind());
    view.setMarkupMode(MarkupMode::GrayOut);
    view.setText(start);
    for (const Edit &edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_LE(edit.position + edit.length, view.text().size());
        replace(view, edit.position, edit.length, QString::fromUtf8(edit.text));
        KivTextView whole;
        whole.setHighlightingPatterns(everyKind());
        whole.setMarkupMode(MarkupMode::GrayOut);
        whole.setText(view.text());
        for (qsizetype i = 0; i < view.text().size(); ++i)
            ASSERT_EQ(view.attributesAt(i), whole.attributesAt(i)) << "at " << i << " in\n"
                                                                   << view.text().toStdString();
    }
    EXPECT_EQ(view.attributesAt(0).character.fontWeight(), QFont::Bold);
    // The edits did what they say: one host stretch from the new BEGIN to the first END, and
    // the longer link target.
    EXPECT_EQ(view.attributesAt(3).roundedBackgroundColor(), QColor(Qt::cyan));
    EXPECT_EQ(view.attributesAt(view.text().indexOf(u"twxo"_s)).roundedBackgroundColor(), QColor(Qt::cyan));
    EXPECT_NE(view.attributesAt(view.text().indexOf(u"tail"_s)).roundedBackgroundColor(), QColor(Qt::cyan));
    EXPECT_EQ(view.attributesAt(view.text().indexOf(u"link"_s)).link(), u"https://a.example/path"_s);
}

TEST(IncrementalHighlightingTest, AStretchThatBeginsOnBlankLinesIsFormattedAgainWhole)
{
    // The list expression's leading white space reaches back over blank lines.
    MarkdownTextView view;
    view.setMarkupMode(MarkupMode::GrayOut);
    view.setText(u"text\n\n\n- item"_s);
    EXPECT_TRUE(view.attributesAt(5).isMarkup());
    replace(view, 7, 2, QString());
    EXPECT_EQ(view.text(), u"text\n\n\nitem"_s);
    EXPECT_FALSE(view.attributesAt(5).isMarkup());
    EXPECT_EQ(view.highlightingStatistics().lastFirstBlock, 1);
    expectSameAsWholePass(view);
}

} // namespace

// A view keeps what it highlights with from one keystroke to the next, and makes it again once
// a setting changed: also a setting whose change highlights nothing by itself (the base colour,
// the markup mode) or waits for the end of a batch.
TEST(IncrementalHighlightingTest, AnEditAfterASettingChangedIsFormattedWithTheNewSetting)
{
    struct Change
    {
        const char *name;
        std::function<void(KivTextView &)> apply;
    };
    const Change changes[] = {
        {"base colour", [](KivTextView &view) { view.setBasicTextColor(QColor(Qt::darkGreen)); }},
        {"markup mode", [](KivTextView &view) { view.setMarkupMode(MarkupMode::GrayOut); }},
        {"base font", [](KivTextView &view) { view.setBasicFont(QFont(u"DejaVu Serif"_s, 17)); }},
        {"fixed-pitch font in a batch",
            [](KivTextView &view) {
                view.beginUpdatingFormatting();
                view.setBasicMonospacedFont(QFont(u"DejaVu Sans Mono"_s, 19));
            }},
        {"paragraph style in a batch",
            [](KivTextView &view) {
                view.beginUpdatingFormatting();
                view.setParagraphStyle(ParagraphStyle {0, 0, 0, 0, 0, 5});
            }},
        {"patterns in a batch",
            [](KivTextView &view) {
                view.beginUpdatingFormatting();
                view.addHighlightingPattern(std::make_shared<StrikethroughMDHighlightingPattern>());
            }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        MarkdownTextView view;
        view.setText(u"first **bold** `code`\nsecond\nthird"_s);
        replace(view, 0, 0, u"x"_s);
        change.apply(view);
        // The edited paragraph, typed into the middle of its markup.
        const qsizetype edited = view.text().indexOf(u"bold"_s) + 2;
        replace(view, edited, 0, u"y ~~z~~ `w`"_s);
        // Against a builder of its own over a detached copy: a view made for the comparison
        // would keep its builder the same way.
        AttributedString detached(view.text());
        AttributedStringBuilder(view.basicTextColor(), view.basicFont(), view.basicMonospacedFont(),
            view.paragraphStyle(), view.highlightingPatterns(), view.markupMode())
            .apply(detached);
        ASSERT_EQ(detached.string(), view.text());
        const QTextBlock block = view.document()->findBlock(int(edited));
        for (qsizetype i = block.position(); i < block.position() + block.length() - 1; ++i) {
            ASSERT_EQ(view.attributesAt(i), detached.attributesAt(i)) << "at " << i << " in\n" << view.text().toStdString();
            ASSERT_EQ(view.paragraphStyleAt(i), detached.attributesAt(i).paragraph) << "at " << i;
        }
    }
}
