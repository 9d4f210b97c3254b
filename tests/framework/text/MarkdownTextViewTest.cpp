/*
 * Checks how a MarkdownTextView combines its patterns: the order in which it registers them, which
 * format wins where they overlap, and what each markup mode does to the markers. Text is set on a
 * view and the resulting attributes are read back by position. Registration order matters
 * throughout, because a later pattern's format goes over an earlier one's.
 */
#include "framework/text/MarkdownTextView.h"

#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "tests/support/QtPrinters.h"

#include <QTextBlock>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MarkdownTextViewTest, RegistersTheMarkdownPatternsInOrder)
{
    MarkdownTextView view;
    QStringList identifiers;
    for (const std::shared_ptr<const Highlighting> &highlighting : view.highlightingPatterns())
        identifiers.append(dynamic_cast<const HighlightingPattern &>(*highlighting).identifier());
    EXPECT_EQ(identifiers,
        (QStringList {u"list-element"_s, u"numeric-list-element"_s, u"italic"_s, u"quote"_s, u"bold"_s,
            u"bold-italic"_s, u"strikethrough"_s, u"code"_s, u"code-block"_s, u"header"_s, u"mark"_s}));
}

TEST(MarkdownTextViewTest, HowNotesLook)
{
    MarkdownTextView view;
    // A fixed size makes the heading check exact: 10 points times 1.2 is 12.
    view.setBasicFont(QFont(u"DejaVu Sans"_s, 10));
    const QFont base = view.basicFont();

    view.setText(u"# Title"_s);
    EXPECT_EQ(view.attributesAt(3).character.fontWeight(), QFont::Bold);
    EXPECT_DOUBLE_EQ(view.attributesAt(3).character.fontPointSize(), 12);

    // The bold pattern comes after the quote: its font wins on "b", the quote's grey stays.
    view.setText(u"> a **b**"_s);
    const TextAttributes b = view.attributesAt(7);
    EXPECT_EQ(b.character.fontWeight(), QFont::Bold);
    EXPECT_FALSE(b.character.fontItalic());
    EXPECT_EQ(b.character.foreground().color(), TextColors::systemGray());
    EXPECT_TRUE(view.attributesAt(2).character.fontItalic());

    // The code block comes after bold and sets its monospaced font over the whole block;
    // the header pattern comes after the code block.
    view.setText(u"```\n**x**\n# x\n```"_s);
    // Position 6 is the "x" between the asterisks and 12 is the one after "# ", counting the line
    // breaks at 3 and 9. The first loses its bold to the code block, the second is bold again from
    // the header.
    EXPECT_EQ(view.attributesAt(6).character.fontWeight(), QFont::Normal);
    EXPECT_EQ(view.attributesAt(6).character.font().family(), view.basicMonospacedFont().family());
    EXPECT_EQ(view.attributesAt(6).textStyle(), u"code-block"_s);
    EXPECT_EQ(view.attributesAt(12).character.fontWeight(), QFont::Bold);
    // The text style names the last pattern applied, so it changes from code block to header
    // within the same block.
    EXPECT_EQ(view.attributesAt(12).textStyle(), u"header"_s);

    view.setText(u"::x::"_s);
    EXPECT_EQ(view.attributesAt(2).character.background().color(), TextColors::systemYellow());
    EXPECT_EQ(view.attributesAt(2).character.foreground().color(), QColor(Qt::black));

    view.setText(u"a ~~b~~ `c`"_s);
    EXPECT_TRUE(view.attributesAt(4).character.fontStrikeOut());
    // Inline code has its own grey text colour, checked on the "c" at 9.
    EXPECT_EQ(view.attributesAt(9).character.foreground().color(), TextColors::systemGray());
    // The formats stay inside their stretches and do not leak to the plain text before them.
    EXPECT_FALSE(view.attributesAt(0).character.fontStrikeOut());
    EXPECT_EQ(view.attributesAt(0).character.font().family(), base.family());
}

TEST(MarkdownTextViewTest, ListItemsWrapUnderTheirTextUnlessTheMarkupIsKept)
{
    for (const MarkupMode mode : {MarkupMode::KeepMarkup, MarkupMode::GrayOut, MarkupMode::Hide}) {
        MarkdownTextView view;
        view.setMarkupMode(mode);
        view.setText(u"- x\n1. y"_s);
        // Each item is its own block, so the first and the last block are the bullet and the
        // numbered item.
        const QTextBlockFormat bullet = view.document()->firstBlock().blockFormat();
        const QTextBlockFormat numbered = view.document()->lastBlock().blockFormat();
        if (mode == MarkupMode::KeepMarkup) {
            // The indent comes from the markup format, which is not applied in this mode.
            EXPECT_DOUBLE_EQ(bullet.leftMargin(), 0);
            // The numbered item's content format (space after) covers the whole line.
            EXPECT_GT(numbered.bottomMargin(), 0);
        } else {
            EXPECT_GT(bullet.leftMargin(), 0);
            // The negative text indent cancels the margin for the first line, so the marker starts
            // at the edge and wrapped lines line up with the item's text.
            EXPECT_DOUBLE_EQ(bullet.textIndent(), -bullet.leftMargin());
            // The marker "1. " is three characters against two for "- ", so its indent is wider.
            EXPECT_GT(numbered.leftMargin(), bullet.leftMargin());
        }
    }
}

TEST(MarkdownTextViewTest, TheThreeMarkupModes)
{
    struct Case
    {
        MarkupMode mode;
        // True when the content format also covers the markers, which happens only if the markup
        // is kept as ordinary text.
        bool markupBold;
        bool markupIsMarkup;
        // Looks at the colour actually drawn. Hidden markup stays in the text and is painted fully
        // transparent.
        bool markupDrawn;
    };
    const Case cases[] = {
        {MarkupMode::KeepMarkup, true, false, true},
        {MarkupMode::GrayOut, false, true, true},
        {MarkupMode::Hide, false, true, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(int(testCase.mode));
        MarkdownTextView view;
        view.setMarkupMode(testCase.mode);
        view.setText(u"a **b** c"_s);
        // No mode may change the text itself, since the modes differ only in formatting.
        EXPECT_EQ(view.text(), u"a **b** c"_s);
        const TextAttributes markup = view.attributesAt(2);
        EXPECT_EQ(markup.character.fontWeight() == QFont::Bold, testCase.markupBold);
        EXPECT_EQ(markup.isMarkup(), testCase.markupIsMarkup);
        EXPECT_EQ(view.drawnFormatAt(2).foreground().color().alpha() > 0, testCase.markupDrawn);
        // The content looks the same in all three modes: bold and visible.
        EXPECT_EQ(view.attributesAt(4).character.fontWeight(), QFont::Bold);
        EXPECT_GT(view.drawnFormatAt(4).foreground().color().alpha(), 0);
    }
}

} // namespace
