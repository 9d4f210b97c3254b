#include "framework/text/TextFormat.h"

#include "tests/support/QtPrinters.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QFont standardFont()
{
    return QFont(u"DejaVu Sans"_s, 13);
}

const QFont monospacedFont()
{
    return QFont(u"DejaVu Sans Mono"_s, 11);
}

TEST(TextFormatTest, FontSizesResolveAgainstTheGivenFont)
{
    const QFont font(u"DejaVu Sans"_s, 14);
    const QFontMetricsF metrics(font);
    EXPECT_DOUBLE_EQ(FontSize::points(7.5).size(font), 7.5);
    EXPECT_DOUBLE_EQ(FontSize::characters(2).size(font), 2 * metrics.horizontalAdvance(u"a"_s));
    EXPECT_DOUBLE_EQ(FontSize::text(u"> "_s).size(font), metrics.horizontalAdvance(u"> "_s));
    EXPECT_DOUBLE_EQ(FontSize::relative(0.5f).size(font), 7);
}

TEST(TextFormatTest, ANewFormatGivesTheBaseFontAlone)
{
    const TextAttributes attributes = TextFormat().attributes(standardFont(), monospacedFont(), u"x"_s, {});
    EXPECT_EQ(attributes.character.font().family(), standardFont().family());
    EXPECT_DOUBLE_EQ(attributes.character.fontPointSize(), 13);
    EXPECT_FALSE(attributes.has(TextAttributeKey::ForegroundColor));
    EXPECT_FALSE(attributes.has(TextAttributeKey::BackgroundColor));
    EXPECT_FALSE(attributes.has(TextAttributeKey::Strikethrough));
    EXPECT_FALSE(attributes.has(TextAttributeKey::Link));
    EXPECT_FALSE(attributes.paragraph);
}

TEST(TextFormatTest, FieldsBecomeAttributes)
{
    TextFormat format;
    format.sizeRate = 1.2;
    format.isBold = true;
    format.isItalic = true;
    format.isStrikethrough = true;
    format.color = QColor(Qt::red);
    format.backgroundColor = QColor(Qt::yellow);
    const TextAttributes attributes = format.attributes(standardFont(), monospacedFont(), u"x"_s, {});
    EXPECT_DOUBLE_EQ(attributes.character.fontPointSize(), 13 * 1.2);
    EXPECT_EQ(attributes.character.fontWeight(), QFont::Bold);
    EXPECT_TRUE(attributes.character.fontItalic());
    EXPECT_TRUE(attributes.character.fontStrikeOut());
    EXPECT_EQ(attributes.character.foreground().color(), QColor(Qt::red));
    EXPECT_EQ(attributes.character.background().color(), QColor(Qt::yellow));

    // A later font keeps the strikethrough, which is its own key.
    TextAttributes merged = attributes;
    TextAttributes later;
    later.setFont(standardFont());
    merged.merge(later);
    EXPECT_TRUE(merged.character.fontStrikeOut());
    EXPECT_EQ(merged.character.fontWeight(), QFont::Normal);
    EXPECT_EQ(merged.character.foreground().color(), QColor(Qt::red));
}

TEST(TextFormatTest, MonospacedStretchesKeepPaddingsOfTheStandardFont)
{
    TextFormat format;
    format.isMonospaced = true;
    format.roundedBackgroundColor = QColor(Qt::gray);
    format.roundedBackgroundPaddingX = FontSize::characters(1);
    format.roundedBackgroundPaddingY = FontSize::points(8);
    const TextAttributes attributes = format.attributes(standardFont(), monospacedFont(), u"x"_s, {});
    EXPECT_EQ(attributes.character.font().family(), monospacedFont().family());
    EXPECT_DOUBLE_EQ(attributes.character.doubleProperty(TextAttributeProperty::RoundedBackgroundPaddingX),
        QFontMetricsF(standardFont()).horizontalAdvance(u"a"_s));
    EXPECT_DOUBLE_EQ(attributes.character.doubleProperty(TextAttributeProperty::RoundedBackgroundPaddingY), 8);
    EXPECT_EQ(attributes.roundedBackgroundColor(), QColor(Qt::gray));
}

TEST(TextFormatTest, ParagraphStyles)
{
    const QFontMetricsF metrics(standardFont());
    struct Case
    {
        const char *name;
        std::function<void(TextFormat &)> set;
        std::optional<ParagraphStyle> expected;
    };
    const Case cases[] = {
        {"nothing", [](TextFormat &) {}, std::nullopt},
        {"first line alone has no effect", [](TextFormat &f) { f.firstLineLeftPadding = FontSize::points(4); },
            std::nullopt},
        {"line spacing alone", [](TextFormat &f) { f.lineSpacing = FontSize::points(3); },
            ParagraphStyle {0, 0, 0, 0, 0, 3}},
        {"hanging indent",
            [](TextFormat &f) {
                f.leftPadding = FontSize::text(u"> "_s);
                f.firstLineLeftPadding = FontSize::characters(0);
            },
            ParagraphStyle {0, 0, 0, metrics.horizontalAdvance(u"> "_s), 0, 0}},
        {"left padding for every line", [](TextFormat &f) { f.leftPadding = FontSize::points(10); },
            ParagraphStyle {0, 0, 10, 10, 0, 0}},
        {"spacing around",
            [](TextFormat &f) {
                f.topPadding = FontSize::points(1);
                f.bottomPadding = FontSize::points(2);
                f.rightPadding = FontSize::points(5);
            },
            ParagraphStyle {1, 2, 0, 0, 5, 0}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TextFormat format;
        testCase.set(format);
        EXPECT_EQ(format.attributes(standardFont(), monospacedFont(), u"x"_s, {}).paragraph, testCase.expected);
    }
    // The style starts from the run's own paragraph style.
    TextAttributes initial;
    initial.paragraph = ParagraphStyle {0, 0, 0, 0, 0, 6};
    TextFormat top;
    top.topPadding = FontSize::points(2);
    EXPECT_EQ(top.attributes(standardFont(), monospacedFont(), u"x"_s, initial).paragraph,
        (ParagraphStyle {2, 0, 0, 0, 0, 6}));
    // A hanging indent lays out as a negative first-line indent.
    const QTextBlockFormat block = ParagraphStyle {0, 0, 0, 20, 0, 0}.blockFormat();
    EXPECT_DOUBLE_EQ(block.leftMargin(), 20);
    EXPECT_DOUBLE_EQ(block.textIndent(), -20);
}

TEST(TextFormatTest, LinksComeFromTheStretchText)
{
    TextFormat format;
    format.isLink = true;
    EXPECT_EQ(
        format.attributes(standardFont(), monospacedFont(), u"https://a.example"_s, {}).link(), u"https://a.example"_s);
    format.extractLinkFromText = [](const QString &) { return std::optional<QString>(); };
    EXPECT_FALSE(format.attributes(standardFont(), monospacedFont(), u"x"_s, {}).has(TextAttributeKey::Link));
}

} // namespace
