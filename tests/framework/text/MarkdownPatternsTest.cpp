/*
 * Pins down which stretches each Markdown pattern finds, how a stretch divides into content and
 * markup, and which formats and editing commands the pattern supplies. Most tests are tables whose
 * rows name a pattern by its identifier, which makePattern() turns into an object. Matches are
 * compared as short strings from describe(), so a failure prints readable positions. Other tests
 * build patterns directly to check customizations, links and the indent of list items.
 */
#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "tests/support/QtPrinters.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Written as location, a plus sign and length, so 2+5 covers the positions 2 to 6.
QString describe(TextRange range)
{
    return u"%1+%2"_s.arg(range.location).arg(range.length);
}

// "whole|content|markup,markup" per stretch.
QStringList describe(const QList<HighlightingPatternRanges> &all)
{
    // The second bar is written even when a match has no markup ranges, so a bare address reads
    // "3+24|3+24|" with nothing after it.
    QStringList result;
    for (const HighlightingPatternRanges &ranges : all) {
        QStringList markup;
        for (const TextRange &range : ranges.markupRanges)
            markup.append(describe(range));
        result.append(describe(ranges.range) + u'|' + describe(ranges.plainTextRange) + u'|' + markup.join(u','));
    }
    return result;
}

// Names must equal the pattern's own identifier() exactly. An unknown name gives null, and the
// format tests dereference the result without a check, so a new table row needs a branch here
// first.
std::shared_ptr<HighlightingPattern> makePattern(const QString &name)
{
    if (name == u"bold-italic")
        return std::make_shared<BoldItalicMDHighlightingPattern>();
    if (name == u"bold")
        return std::make_shared<BoldMDHighlightingPattern>();
    if (name == u"italic")
        return std::make_shared<ItalicMDHighlightingPattern>();
    if (name == u"strikethrough")
        return std::make_shared<StrikethroughMDHighlightingPattern>();
    if (name == u"code")
        return std::make_shared<CodeMDHighlightingPattern>();
    if (name == u"code-block")
        return std::make_shared<CodeBlockMDHighlightingPattern>();
    if (name == u"mark")
        return std::make_shared<MarkMDHighlightingPattern>(TextColors::systemYellow());
    if (name == u"header")
        return std::make_shared<HeaderMDHighlightingPattern>();
    if (name == u"quote")
        return std::make_shared<QuoteMDHighlightingPattern>();
    if (name == u"link")
        return std::make_shared<LinkMDHighlightingPattern>();
    if (name == u"url")
        return std::make_shared<URLHighlightingPattern>();
    if (name == u"indention")
        return std::make_shared<IndentionHighlightingPattern>();
    if (name == u"list-element")
        return std::make_shared<ListElementMDHighlightingPattern>();
    if (name == u"numeric-list-element")
        return std::make_shared<NumericListElementMDHighlightingPattern>();
    return nullptr;
}

// One row expects one described match per entry, in the order the pattern reports them. An empty
// list means that the pattern must find nothing in the text.
struct RangesCase
{
    const char *pattern;
    const char *text;
    QStringList expected;
};

TEST(MarkdownPatternsTest, EachPatternSplitsItsMatchesIntoWholeContentAndMarkup)
{
    // In "a **b** c" the stretch starts at 2 and is 5 long, its content is the one character at 4,
    // and the markers take 2+2 and 5+2. The code block's opening markup includes the language name
    // and the line break, 3 + 5 + 1 = 9 units for "```swift", and its closing markup includes the
    // break before the fence, which makes 4. A link lists its title both as content and, with the
    // brackets and address, among its markup ranges.
    const RangesCase cases[] = {
        {"bold", "a **b** c", {u"2+5|4+1|2+2,5+2"_s}},
        {"bold", "**bold** and **more words**", {u"0+8|2+4|0+2,6+2"_s, u"13+14|15+10|13+2,25+2"_s}},
        // Content may not start with white space, nor end with white space or an asterisk.
        {"bold", "** x**", {}},
        {"bold", "**x **", {}},
        {"bold", "***x***", {}},
        {"bold", "\\**not bold**", {}},
        {"bold", "**not bold\\**", {}},
        // Unclosed markup highlights nothing, and markup never reaches over a line break.
        {"bold", "**open", {}},
        {"bold", "**a\nb**", {}},
        // Positions are UTF-16 units: the emoji before the stretch takes two.
        {"bold", "\U0001F600 **\u00e9t\u00e9**", {u"3+7|5+3|3+2,8+2"_s}},
        {"bold", "**bold**\r\n**next**", {u"0+8|2+4|0+2,6+2"_s, u"10+8|12+4|10+2,16+2"_s}},
        {"bold-italic", "***x***", {u"0+7|3+1|0+3,4+3"_s}},
        {"bold-italic", "**x**", {}},
        {"italic", "*a* **b**", {u"0+3|1+1|0+1,2+1"_s}},
        {"italic", "***x***", {}},
        {"italic", "* x*", {}},
        // Nested: the italic pattern finds the inner stretch inside bold markup's neighbours.
        {"italic", "**a *b* c**", {u"4+3|5+1|4+1,6+1"_s}},
        {"strikethrough", "~~gone~~ ~~~x~~~", {u"0+8|2+4|0+2,6+2"_s}},
        {"code", "use `ls -l` now", {u"4+7|5+5|4+1,10+1"_s}},
        {"code", "``x``", {}},
        {"mark", "::hi:: :::x:::", {u"0+6|2+2|0+2,4+2"_s}},
        {"code-block", "```swift\nlet a = 1\nlet b = 2\n```", {u"0+32|9+19|0+9,28+4"_s}},
        {"code-block", "```\nab\n```\n\n```\ncd\n```", {u"0+10|4+2|0+4,6+4"_s, u"12+10|16+2|12+4,18+4"_s}},
        // The content needs two characters at least: one, then one or more that are no backtick.
        {"code-block", "```\nx\n```", {}},
        {"code-block", "```\n`x`\n```", {}},
        {"code-block", "```\nno end", {}},
        {"code-block", "```\r\nab\r\n```", {}},
        {"header", "# Title\n##### Five\n###### Six\n#NoSpace", {u"0+7|2+5|0+2"_s, u"8+10|14+4|8+6"_s}},
        // A carriage return ends the line: it is neither content nor part of the stretch.
        {"header", "# T\u00eftle\r\nbody", {u"0+7|2+5|0+2"_s}},
        {"quote", "> quoted\n>x\ntext > no", {u"0+8|2+6|0+2"_s}},
        {"quote", "> ", {u"0+2|2+0|0+2"_s}},
        {"link", "see [site](https://a.example/x) ok", {u"4+27|5+4|4+6,5+4,10+1,11+19,30+1"_s}},
        {"link", "[](empty)", {u"0+9|1+0|0+2,1+0,2+1,3+5,8+1"_s}},
        {"url", "go https://a.example/p?q=1. then\nftp://x", {u"3+24|3+24|"_s, u"33+7|33+7|"_s}},
        {"url", "mailto:me", {}},
        {"indention", "  a\n\tb\nc", {u"0+2|0+2|"_s, u"4+1|4+1|"_s}},
        {"list-element", "- a\n* b\n-c\n+ d\n  - e", {u"0+3|2+1|0+2"_s, u"4+3|6+1|4+2"_s, u"15+5|19+1|15+4"_s}},
        {"numeric-list-element", "1. a\n10. b\n1.c", {u"0+4|3+1|0+3"_s, u"5+5|9+1|5+4"_s}},
    };
    for (const RangesCase &testCase : cases) {
        // The rows are UTF-8, but the expected positions count units of the converted QString, so
        // an accented letter takes one and not two.
        const QString text = QString::fromUtf8(testCase.text);
        SCOPED_TRACE(std::string(testCase.pattern) + ": " + testCase.text);
        const std::shared_ptr<HighlightingPattern> pattern = makePattern(QString::fromUtf8(testCase.pattern));
        // Stops the whole test, not only this row, because the next lines dereference the pattern.
        ASSERT_TRUE(pattern);
        // Ties the name in the table to the class built for it, so a mixed-up branch in
        // makePattern() shows here and not as puzzling ranges.
        EXPECT_EQ(pattern->identifier(), QString::fromUtf8(testCase.pattern));
        EXPECT_EQ(describe(pattern->ranges(text)), testCase.expected);
    }
}

TEST(MarkdownPatternsTest, SearchingPartOfTheTextStillSeesWhatComesBefore)
{
    BoldMDHighlightingPattern bold;
    // The text is 13 units long, so the search covers 2 to 12. The second stretch starts at 8, and
    // the result says 8 and not 6: positions count from the start of the whole text, not of the
    // searched part.
    const QString text = u"x\\**a** **b**"_s;
    // From position 2 the backslash before is still seen, so "**a**" is no stretch.
    EXPECT_EQ(describe(bold.ranges(text, TextRange {2, text.size() - 2})), QStringList {u"8+5|10+1|8+2,11+2"_s});
    HeaderMDHighlightingPattern header;
    // Each of the first two lines takes 6 units with its break, so a range of 6 from position 6 is
    // exactly the second line. The headings around it must stay out of the result.
    const QString lines = u"# one\n# two\n# three"_s;
    EXPECT_EQ(describe(header.ranges(lines, TextRange {6, 6})), QStringList {u"6+5|8+3|6+2"_s});
}

TEST(MarkdownPatternsTest, ContentAndMarkupFormats)
{
    struct Case
    {
        const char *pattern;
        bool bold;
        bool italic;
        bool strikethrough;
        bool monospaced;
        // A factor on the base font size: 1.2 turns a 10 point font into 12 points.
        double sizeRate;
        bool markupMonospaced;
        // Compared as a list, so the order counts as well as the keys.
        QList<TextAttributeKey> removes;
    };
    // The order here, Font before Link, has to match the order in which the patterns list the
    // keys.
    const QList<TextAttributeKey> fontAndLink {TextAttributeKey::Font, TextAttributeKey::Link};
    const Case cases[] = {
        {"bold-italic", true, true, false, false, 1.0, true, {}},
        {"bold", true, false, false, false, 1.0, true, {}},
        {"italic", false, true, false, false, 1.0, true, {}},
        {"strikethrough", false, false, true, false, 1.0, true, {}},
        {"code", false, false, false, true, 1.0, true, fontAndLink},
        {"code-block", false, false, false, true, 1.0, true, fontAndLink},
        {"header", true, false, false, false, 1.2, true, fontAndLink},
        {"quote", false, true, false, false, 1.0, true, fontAndLink},
        {"link", false, false, false, false, 1.0, true, {TextAttributeKey::Link}},
        {"url", false, false, false, false, 1.0, false, {}},
        {"list-element", false, false, false, false, 1.0, true, {}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.pattern);
        const std::shared_ptr<HighlightingPattern> pattern = makePattern(QString::fromUtf8(testCase.pattern));
        const TextFormatPointer content = pattern->contentFormat(u"x"_s);
        EXPECT_EQ(content->isBold, testCase.bold);
        EXPECT_EQ(content->isItalic, testCase.italic);
        EXPECT_EQ(content->isStrikethrough, testCase.strikethrough);
        EXPECT_EQ(content->isMonospaced, testCase.monospaced);
        EXPECT_DOUBLE_EQ(content->sizeRate, testCase.sizeRate);
        EXPECT_EQ(content->attributesToRemove, testCase.removes);
        // The same sample goes to every pattern, whether or not it matches, so these properties
        // must not depend on the text. The one pattern here whose markup is not monospaced is the
        // bare address, which has no markup ranges.
        const TextFormatPointer markup = pattern->markupFormat(u"- x"_s);
        EXPECT_EQ(markup->isMonospaced, testCase.markupMonospaced);
        EXPECT_EQ(markup->color, TextColors::tertiaryLabel());
    }
    // Every heading level looks alike, and so does its markup.
    HeaderMDHighlightingPattern header;
    // Five number signs give the same 1.2 as the table's header row, so the level does not change
    // the size.
    EXPECT_DOUBLE_EQ(header.markupFormat(u"##### x"_s)->sizeRate, 1.2);
    // The mark's background is the pattern's colour, its text black.
    MarkMDHighlightingPattern mark(Qt::green);
    EXPECT_EQ(mark.contentFormat(u"::x::"_s)->backgroundColor, QColor(Qt::green));
    EXPECT_EQ(mark.contentFormat(u"::x::"_s)->color, QColor(Qt::black));
    // Only the code block spans lines; the list markup never hides.
    for (const char *name : {"bold", "italic", "header", "quote", "list-element", "numeric-list-element"})
        EXPECT_FALSE(makePattern(QString::fromUtf8(name))->isMultiline()) << name;
    // A multiline pattern can match across line breaks, so its stretches cannot be found by
    // looking at single lines. A fence needs this, since its opening and closing markers stand on
    // different lines.
    EXPECT_TRUE(CodeBlockMDHighlightingPattern().isMultiline());
    EXPECT_FALSE(ListElementMDHighlightingPattern().canMarkupBeHidden());
    EXPECT_FALSE(IndentionHighlightingPattern().canMarkupBeHidden());
    EXPECT_TRUE(BoldMDHighlightingPattern().canMarkupBeHidden());
}

TEST(MarkdownPatternsTest, CustomizationsRunLastExceptForTheCodeBlockBox)
{
    // One function serves both as content and as markup customization. It sets two properties, so
    // that the code block below can show that one survives and the other does not.
    const TextFormatCustomization makeRed = [](TextFormatPointer &format) {
        format->color = QColor(Qt::red);
        format->roundedBackgroundColor = QColor(Qt::blue);
    };
    BoldMDHighlightingPattern bold(makeRed, makeRed);
    EXPECT_EQ(bold.contentFormat(u"**x**"_s)->color, QColor(Qt::red));
    // The customization receives the finished format and changes just what it touches, so the
    // pattern's own bold stays.
    EXPECT_TRUE(bold.contentFormat(u"**x**"_s)->isBold);
    EXPECT_EQ(bold.markupFormat(u"**x**"_s)->color, QColor(Qt::red));
    CodeBlockMDHighlightingPattern codeBlock(makeRed);
    const TextFormatPointer content = codeBlock.contentFormat(u"x"_s);
    EXPECT_EQ(content->color, QColor(Qt::red));
    // The blue from the customization is gone while its red text colour stays, so the box is set
    // after the customization has run. The expected colour is black with an alpha of 26, which is
    // 25.5 rounded up.
    EXPECT_EQ(content->roundedBackgroundColor, QColor(0, 0, 0, qRound(0.1 * 255)));
    // A customization may put another format in place of the one it is given.
    auto replacement = std::make_shared<TextFormat>();
    replacement->sizeRate = 3;
    // The format arrives as a reference to the shared pointer, which is what lets the function
    // swap the whole object and not only edit it.
    ItalicMDHighlightingPattern italic([replacement](TextFormatPointer &format) { format = replacement; });
    // Shared pointers compare by address, so this passes only if the pattern returns the
    // replacement itself and not a copy of it.
    EXPECT_EQ(italic.contentFormat(u"*x*"_s), replacement);
}

TEST(MarkdownPatternsTest, EditingCommands)
{
    struct WrapCase
    {
        // Held by the wrapping base class because transform() with a single argument and
        // needsSelection() are called through it. The header and the quote are tested apart, as
        // their transform() takes a second argument.
        std::shared_ptr<WrappingMDHighlightingPattern> pattern;
        const char *expected;
    };
    const WrapCase wraps[] = {
        {std::make_shared<BoldItalicMDHighlightingPattern>(), "***sel***"},
        {std::make_shared<BoldMDHighlightingPattern>(), "**sel**"},
        {std::make_shared<ItalicMDHighlightingPattern>(), "*sel*"},
        {std::make_shared<StrikethroughMDHighlightingPattern>(), "~~sel~~"},
        {std::make_shared<CodeMDHighlightingPattern>(), "`sel`"},
        {std::make_shared<MarkMDHighlightingPattern>(Qt::yellow), "::sel::"},
        {std::make_shared<CodeBlockMDHighlightingPattern>(), "```\nsel\n```"},
    };
    for (const WrapCase &wrap : wraps) {
        // The markers go on both sides of the selected text without added spaces. The code block
        // also adds a line break inside each fence, so that the fences stand on lines of their
        // own.
        EXPECT_EQ(wrap.pattern->transform(u"sel"_s), QString::fromUtf8(wrap.expected));
        EXPECT_TRUE(wrap.pattern->needsSelection());
    }
    HeaderMDHighlightingPattern header;
    // The command toggles: a line that already carries the single marker loses it, and plain text
    // gains it.
    EXPECT_EQ(header.transform(u"# Title"_s, 0), u"Title"_s);
    // A second-level heading is not undone but gets another marker in front, unlike the single
    // marker above.
    EXPECT_EQ(header.transform(u"## Title"_s, 3), u"# ## Title"_s);
    EXPECT_EQ(header.transform(u"Title"_s, 0), u"# Title"_s);
    QuoteMDHighlightingPattern quote;
    // Unlike the header command, quoting does not toggle. A line that is already quoted is nested
    // one level deeper.
    EXPECT_EQ(quote.transform(u"> a"_s, 0), u"> > a"_s);
}

TEST(MarkdownPatternsTest, LinkTargets)
{
    LinkMDHighlightingPattern link;
    const TextFormatPointer format = link.contentFormat(u"[t](x)"_s);
    // Asserted first because the calls below go through extractLinkFromText, which belongs to
    // formats that are links.
    ASSERT_TRUE(format->isLink);
    EXPECT_EQ(format->extractLinkFromText(u"[title](https://a.example/p)"_s), u"https://a.example/p"_s);
    // An empty address is still an answer, an empty string, whereas text without any link gives
    // nullopt in the next check. Callers can tell the two apart.
    EXPECT_EQ(format->extractLinkFromText(u"[title]()"_s), QString());
    EXPECT_EQ(format->extractLinkFromText(u"no link"_s), std::nullopt);
    // Extraction goes through the link pattern's match type and fills title and link for every
    // match in the text, in order of appearance. The second match is checked because it shows that
    // the search goes on after the first.
    const QList<MarkdownLinkPatternMatch> matches = Pattern::extract<MarkdownLinkPattern>(u"[a](b) and [c](d)"_s);
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches.at(1).title, u"c"_s);
    EXPECT_EQ(matches.at(1).link, u"d"_s);
    // A bare address links to itself, a full stop included.
    URLHighlightingPattern url;
    // The ranges table leaves a final full stop out of the stretch it finds. The link function
    // does no such trimming and returns its input as it stands.
    EXPECT_EQ(url.contentFormat(u"https://a.example."_s)->extractLinkFromText(u"https://a.example."_s),
        u"https://a.example."_s);
}

TEST(MarkdownPatternsTest, ListMarkupIndentsWrappedLinesByItsOwnMarker)
{
    // The proportional and the monospaced font give different widths for the same prefix, so a
    // measurement with the wrong one fails the comparison below.
    const QFont font(u"DejaVu Sans"_s, 13);
    const QFont mono(u"DejaVu Sans Mono"_s, 13);
    struct Case
    {
        std::shared_ptr<HighlightingPattern> pattern;
        const char *line;
        // The text whose width the wrapped lines are indented by: leading spaces, marker and the
        // space after it, so "12. " for the line "12. item". A line without a marker falls back to
        // "* " or "1. ".
        const char *prefix;
    };
    const Case cases[] = {
        {std::make_shared<ListElementMDHighlightingPattern>(), "    * item", "    * "},
        {std::make_shared<ListElementMDHighlightingPattern>(), "- item", "- "},
        {std::make_shared<ListElementMDHighlightingPattern>(), "not a list line", "* "},
        {std::make_shared<NumericListElementMDHighlightingPattern>(), "12. item", "12. "},
        {std::make_shared<NumericListElementMDHighlightingPattern>(), "item", "1. "},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.line);
        const TextAttributes attributes
            = testCase.pattern->markupFormat(QString::fromUtf8(testCase.line))->attributes(font, mono, {}, {});
        ASSERT_TRUE(attributes.paragraph);
        // Measured with the font the markup ends up with, not with the base font passed in, since
        // the marker is drawn in that one.
        const QFont markupFont = attributes.character.font();
        EXPECT_DOUBLE_EQ(attributes.paragraph->headIndent,
            QFontMetricsF(markupFont).horizontalAdvance(QString::fromUtf8(testCase.prefix)));
        // Only wrapped lines move in. The first line starts at the edge, because its marker is
        // real text that already fills the indent.
        EXPECT_DOUBLE_EQ(attributes.paragraph->firstLineHeadIndent, 0);
    }
    // Only numbered items ask for space below, and this is part of the content format, not of the
    // markup.
    EXPECT_FALSE(ListElementMDHighlightingPattern().contentFormat(u"- x"_s)->bottomPadding);
    EXPECT_TRUE(NumericListElementMDHighlightingPattern().contentFormat(u"1. x"_s)->bottomPadding);
}

} // namespace
