/*
 * Checks the parsing of hex texts into colours and the formatting of colours as upper-case hex.
 * Parsed colours are reduced to four integer channels, or to nothing, so a table row compares in
 * one step and prints its text on failure.
 */
#include "framework/foundation/ColorExtensions.h"

#include <gtest/gtest.h>

namespace {

struct Rgba
{
    int red, green, blue, alpha;
    bool operator==(const Rgba &) const = default;
};

std::optional<Rgba> channels(const std::optional<QColor> &color)
{
    // A text that fails to parse stays distinct from black, which would be four real channel
    // values.
    if (!color)
        return std::nullopt;
    return Rgba {color->red(), color->green(), color->blue(), color->alpha()};
}

} // namespace

TEST(ColorExtensions, RgbTexts)
{
    struct Case
    {
        QString text;
        std::optional<Rgba> color;
    };
    const std::vector<Case> cases {
        {QStringLiteral(" #ff8800\n"), Rgba {255, 136, 0, 255}},
        {QStringLiteral("#8F3596"), Rgba {0x8F, 0x35, 0x96, 255}}, {QStringLiteral("FF8800"), std::nullopt},
        {QStringLiteral("#FF880"), std::nullopt}, {QStringLiteral("#FF88001"), std::nullopt}, {QString(), std::nullopt},
        {QStringLiteral("#GG8800"), Rgba {0, 136, 0, 255}}, // an unreadable pair counts as 0
        {QStringLiteral("#1G8800"), Rgba {1, 136, 0, 255}}, // the scanner takes the digits it can
    };
    for (const Case &c : cases)
        EXPECT_EQ(channels(colorWithRgb(c.text)), c.color) << c.text.toStdString();

    // Half of 255 is 127.5, and the expected alpha is that rounded up to 128.
    EXPECT_EQ(channels(colorWithRgb(QStringLiteral("#FF8800"), 0.5)), (Rgba {255, 136, 0, 128}));
}

TEST(ColorExtensions, RgbaTexts)
{
    struct Case
    {
        std::optional<QString> text;
        std::optional<Rgba> color;
    };
    // In the short form each digit is doubled, so F80 reads as FF, 88 and 00. In the eight-digit
    // form alpha comes last, here 80, which is 128.
    const std::vector<Case> cases {
        {QStringLiteral("#F80"), Rgba {255, 136, 0, 255}},
        {QStringLiteral("#ff8800"), Rgba {255, 136, 0, 255}},
        {QStringLiteral("#00FF0080"), Rgba {0, 255, 0, 128}},
        {QStringLiteral("#0F08"), std::nullopt},
        {QStringLiteral("#00FF00801"), std::nullopt},
        {QStringLiteral("00FF0080"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(channels(colorWithRgba(c.text)), c.color) << c.text.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(ColorExtensions, HexStrings)
{
    EXPECT_EQ(hexString(Qt::red), QStringLiteral("#FF0000"));
    EXPECT_EQ(hexString(QColor(255, 136, 0)), QStringLiteral("#FF8800"));
    // 0.5 of the full range becomes 128, written as 80.
    EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 0.0f, 1.0f)), QStringLiteral("#8000FF"));
    EXPECT_EQ(hexString(QColor::fromHsv(120, 255, 255)), QStringLiteral("#00FF00"));
    EXPECT_EQ(hexString(*colorWithRgb(QStringLiteral("#8f3596"))), QStringLiteral("#8F3596"));
}
