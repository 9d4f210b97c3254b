/*
 * Checks highlighting without a view, in two stages. The first tests ask patterns directly for the
 * ranges they find in a string. The later ones hand lists of highlightings to an
 * AttributedStringBuilder, which applies them to a detached string, and then read the attributes
 * back character by character. Expected positions are offsets into the literal texts, so changing
 * a text means recounting them; in the Hide mode they count in the shortened result.
 */
#include "framework/text/AttributedStringBuilder.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "framework/text/MarkdownTextView.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// "<a>b</a>" style: the optional second group may be absent.
class TagPattern : public HighlightingPattern
{
public:
    // The markup groups are chosen by each test, so the same expression can either require the
    // closing tag (group 3) or do without it.
    explicit TagPattern(QList<int> markup, int content = 2)
        : m_markup(std::move(markup))
        , m_content(content)
    { }
    QString pattern() const override { return u"(<a>)(\\w*)(</a>)?"_s; }
    QString identifier() const override { return u"tag"_s; }
    int plainTextMatchGroupID() const override { return m_content; }
    QList<int> markupMatchGroupIDs() const override { return m_markup; }
    TextFormatPointer contentFormat(const QString &) const override { return std::make_shared<TextFormat>(); }

private:
    QList<int> m_markup;
    int m_content;
};

// Overrides no group functions and no markup format, so the tests see the defaults of
// HighlightingPattern.
class WholePattern : public HighlightingPattern
{
public:
    explicit WholePattern(QString pattern)
        : m_pattern(std::move(pattern))
    { }
    QString pattern() const override { return m_pattern; }
    QString identifier() const override { return u"whole"_s; }
    TextFormatPointer contentFormat(const QString &) const override { return std::make_shared<TextFormat>(); }

private:
    QString m_pattern;
};

TEST(HighlightingTest, AMatchMissingANamedGroupGivesNoStretch)
{
    const QString text = u"<a>x</a> <a>y"_s;
    const QList<HighlightingPatternRanges> withClosing = TagPattern({1, 3}).ranges(text);
    // The second "<a>y" matches the expression but lacks group 3, so it is dropped entirely rather
    // than returned with less markup.
    ASSERT_EQ(withClosing.size(), 1);
    // "<a>" takes 0 to 2 and "x" is at 3, which puts the four characters of "</a>" at 4.
    EXPECT_EQ(withClosing.first().markupRanges, (QList<TextRange> {{0, 3}, {4, 4}}));
    // Without group 3 among the markup, the unclosed tag counts as well.
    EXPECT_EQ(TagPattern({1}).ranges(text).size(), 2);
    // An empty content group took part: it counts.
    EXPECT_EQ(TagPattern({1}).ranges(u"<a></a>"_s).first().plainTextRange, (TextRange {3, 0}));
    // The default groups: the whole match everywhere, no markup.
    const QList<HighlightingPatternRanges> whole = WholePattern(u"b+"_s).ranges(u"abbc BB"_s);
    ASSERT_EQ(whole.size(), 2);
    EXPECT_EQ(whole.first(), (HighlightingPatternRanges {{1, 2}, {1, 2}, {}}));
    // The expression is a lower-case "b+", so this match at 5 shows that case is ignored.
    EXPECT_EQ(whole.last().range, (TextRange {5, 2}));
    // An expression that doesn't compile, here for its open parenthesis, gives no ranges, and
    // neither does an empty one.
    EXPECT_TRUE(WholePattern(u"(b"_s).ranges(u"abc"_s).isEmpty());
    EXPECT_TRUE(WholePattern(QString()).ranges(u"abc"_s).isEmpty());
    const TextFormatPointer markup = WholePattern(u"b"_s).markupFormat(u"b"_s);
    EXPECT_EQ(markup->color, TextColors::tertiaryLabel());
    EXPECT_FALSE(markup->isMonospaced);
}

TEST(HighlightingTest, AFixedRangeListIgnoresTheText)
{
    auto format = std::make_shared<TextFormat>();
    int calls = 0;
    // The lambda counts its calls through a reference, so calls has to outlive range.
    HighlightingRange range(format, [&calls] {
        ++calls;
        return QList<TextRange> {{5, 2}, {0, 1}};
    });
    const QList<HighlightingPatternRanges> ranges = range.ranges(u"whatever"_s);
    EXPECT_EQ(calls, 1);
    // The ranges come back in the order given, not sorted by position, and each serves as both
    // match and content with no markup.
    EXPECT_EQ(ranges, (QList<HighlightingPatternRanges> {{{5, 2}, {5, 2}, {}}, {{0, 1}, {0, 1}, {}}}));
    EXPECT_EQ(range.ranges(QString()), ranges);
    // These compare pointers: the very same format object is returned whatever the text.
    EXPECT_EQ(range.contentFormat(u"a"_s), format);
    EXPECT_EQ(range.contentFormat(u"b"_s), format);
}

// Base size 13 and the absent paragraph style are what later tests measure against, such as 26 for
// a doubled size.
AttributedStringBuilder builder(HighlightingList highlightings, MarkupMode mode)
{
    return AttributedStringBuilder(QColor(Qt::black), QFont(u"DejaVu Sans"_s, 13), QFont(u"DejaVu Sans Mono"_s, 13),
        std::nullopt, std::move(highlightings), mode);
}

// The builder changes the string in place; under MarkupMode::Hide the result can be shorter than
// the text passed in.
AttributedString applied(const QString &text, const HighlightingList &highlightings, MarkupMode mode)
{
    AttributedString string(text);
    builder(highlightings, mode).apply(string);
    return string;
}

TEST(HighlightingTest, MarkupModesOnADetachedString)
{
    const HighlightingList bold {std::make_shared<BoldMDHighlightingPattern>()};
    const QString text = u"a **b** c"_s;

    const AttributedString kept = applied(text, bold, MarkupMode::KeepMarkup);
    EXPECT_EQ(kept.string(), text);
    // In "a **b** c" the stretch is 2 to 6: asterisks at 2, 3, 5 and 6, and the content at 4. This
    // mode makes the asterisks bold too and doesn't flag them as markup.
    for (qsizetype i = 2; i < 7; ++i) {
        EXPECT_EQ(kept.attributesAt(i).character.fontWeight(), QFont::Bold) << i;
        EXPECT_EQ(kept.attributesAt(i).textStyle(), u"bold"_s) << i;
        EXPECT_FALSE(kept.attributesAt(i).isMarkup()) << i;
    }
    EXPECT_EQ(kept.attributesAt(1).character.fontWeight(), QFont::Normal);
    EXPECT_FALSE(kept.attributesAt(1).textStyle());

    const AttributedString grey = applied(text, bold, MarkupMode::GrayOut);
    EXPECT_EQ(grey.attributesAt(4).character.fontWeight(), QFont::Bold);
    EXPECT_EQ(grey.attributesAt(4).textStyle(), u"bold"_s);
    for (const qsizetype i : {2, 3, 5, 6}) {
        const TextAttributes markup = grey.attributesAt(i);
        EXPECT_TRUE(markup.isMarkup()) << i;
        EXPECT_TRUE(markup.canBeHidden()) << i;
        EXPECT_EQ(markup.character.foreground().color(), TextColors::tertiaryLabel()) << i;
        // Either sign of the monospaced font is enough: the fixed-pitch flag or the family passed
        // to the builder.
        EXPECT_TRUE(markup.character.fontFixedPitch() || markup.character.font().family() == u"DejaVu Sans Mono"_s);
    }

    const AttributedString hidden = applied(text, bold, MarkupMode::Hide);
    EXPECT_EQ(hidden.string(), u"a b c"_s);
    // With the asterisks gone, "b" has moved from 4 to 2 and the plain space behind it is at 3.
    EXPECT_EQ(hidden.attributesAt(2).character.fontWeight(), QFont::Bold);
    EXPECT_EQ(hidden.attributesAt(3).character.fontWeight(), QFont::Normal);

    // Markup that may not be hidden stays.
    const AttributedString list = applied(u"- **x**"_s, MarkdownTextView::markdownPatterns(), MarkupMode::Hide);
    // The asterisks go but the list marker stays, although both come from the same set of
    // patterns.
    EXPECT_EQ(list.string(), u"- x"_s);
    // Every character of a link is markup: it vanishes whole.
    const AttributedString link
        = applied(u"see [t](u) end"_s, {std::make_shared<LinkMDHighlightingPattern>()}, MarkupMode::Hide);
    // Both spaces around the link survive, hence two in a row.
    EXPECT_EQ(link.string(), u"see  end"_s);
}

TEST(HighlightingTest, LaterStretchesOverwriteOnlyTheKeysTheySet)
{
    auto red = std::make_shared<TextFormat>();
    red->color = QColor(Qt::red);
    auto big = std::make_shared<TextFormat>();
    big->sizeRate = 2;
    // The order matters: red covers all of "abc" first, then the doubled size is laid over "b"
    // alone.
    const HighlightingList highlightings {
        std::make_shared<CustomHighlightingPattern>(u"abc"_s, red),
        std::make_shared<CustomHighlightingPattern>(u"b"_s, big),
    };
    const AttributedString string = applied(u"abc"_s, highlightings, MarkupMode::KeepMarkup);
    // The middle letter has both, 13 * 2 = 26 and still red, because the second format sets no
    // colour.
    EXPECT_DOUBLE_EQ(string.attributesAt(1).character.fontPointSize(), 26);
    EXPECT_EQ(string.attributesAt(1).character.foreground().color(), QColor(Qt::red));
    EXPECT_DOUBLE_EQ(string.attributesAt(0).character.fontPointSize(), 13);

    // The code format removes an earlier link over its range.
    const AttributedString code = applied(u"[a `b` c](x)"_s,
        {std::make_shared<LinkMDHighlightingPattern>(), std::make_shared<CodeMDHighlightingPattern>()},
        MarkupMode::KeepMarkup);
    // Index 0 is the opening bracket, outside the code and still linked; index 4 is the "b"
    // between the backticks.
    EXPECT_EQ(code.attributesAt(0).link(), u"x"_s);
    EXPECT_FALSE(code.attributesAt(4).has(TextAttributeKey::Link));

    // A fixed range past the end of the text is skipped, the others applied.
    const AttributedString ranges = applied(u"abcd"_s,
        {std::make_shared<HighlightingRange>(big,
            [] {
                // On four characters {2, 5} would end at 7. It isn't cut down to fit, so position
                // 2 keeps size 13 below, while {0, 1} still applies.
                return QList<TextRange> {{2, 5}, {0, 1}};
            })},
        MarkupMode::KeepMarkup);
    EXPECT_DOUBLE_EQ(ranges.attributesAt(0).character.fontPointSize(), 26);
    EXPECT_DOUBLE_EQ(ranges.attributesAt(2).character.fontPointSize(), 13);
}

TEST(HighlightingTest, InitialAttributesAndParagraphs)
{
    // The sixth value of the paragraph style is the line spacing, the only one set here, so it can
    // be followed into the quote.
    AttributedStringBuilder withStyle(QColor(Qt::blue), QFont(u"DejaVu Sans"_s, 13), QFont(u"DejaVu Sans Mono"_s, 13),
        ParagraphStyle {0, 0, 0, 0, 0, 2}, {std::make_shared<QuoteMDHighlightingPattern>()}, MarkupMode::GrayOut);
    const TextAttributes initial = withStyle.initialAttributes();
    EXPECT_EQ(initial.character.foreground().color(), QColor(Qt::blue));
    // The backgrounds are set to transparent outright rather than left unset.
    EXPECT_EQ(initial.character.background().color(), QColor(Qt::transparent));
    EXPECT_EQ(initial.roundedBackgroundColor(), QColor(Qt::transparent));
    EXPECT_FALSE(initial.character.fontStrikeOut());
    EXPECT_EQ(initial.paragraph, (ParagraphStyle {0, 0, 0, 0, 0, 2}));
    // Without a base style the paragraph attribute is absent, not a style full of zeros.
    EXPECT_FALSE(builder({}, MarkupMode::KeepMarkup).initialAttributes().paragraph);

    // The quote's paragraph style (set on its markup first) governs its whole paragraph.
    AttributedString string(u"plain\n> quoted line\nafter"_s);
    withStyle.apply(string);
    const std::optional<ParagraphStyle> quote = string.attributesAt(6).paragraph;
    ASSERT_TRUE(quote);
    EXPECT_GT(quote->paragraphSpacingBefore, 0);
    // The quote brings its own space before, yet the base line spacing of 2 is kept in it.
    EXPECT_DOUBLE_EQ(quote->lineSpacing, 2);
    // The quoted line starts at 6 and has 13 characters, so its line feed is at 19 and must carry
    // the style too.
    for (qsizetype i = 6; i < 20; ++i)
        EXPECT_EQ(string.attributesAt(i).paragraph, quote) << i;
    EXPECT_EQ(string.attributesAt(0).paragraph, (ParagraphStyle {0, 0, 0, 0, 0, 2}));
    // "after" starts at 20, so 21 lies in the next paragraph, which is back to the base style.
    EXPECT_EQ(string.attributesAt(21).paragraph, (ParagraphStyle {0, 0, 0, 0, 0, 2}));
}

} // namespace
