#pragma once

#include "framework/text/TextAttributes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// A distance that scales with the view's font: resolved against a font when the attributes
// are built.
class FontSize
{
public:
    static FontSize points(double value) { return FontSize(Points {value}); }
    // value times the width of "a" in the font.
    static FontSize characters(double value) { return FontSize(Characters {value}); }
    // the width of the text in the font.
    static FontSize text(const QString &text) { return FontSize(Text {text}); }
    // value times the font's point size.
    static FontSize relative(float value) { return FontSize(Relative {value}); }

    double size(const QFont &font) const;
    bool operator==(const FontSize &) const = default;

private:
    struct Points
    {
        double value;
        bool operator==(const Points &) const = default;
    };
    struct Characters
    {
        double value;
        bool operator==(const Characters &) const = default;
    };
    struct Text
    {
        QString text;
        bool operator==(const Text &) const = default;
    };
    struct Relative
    {
        float value;
        bool operator==(const Relative &) const = default;
    };
    explicit FontSize(std::variant<Points, Characters, Text, Relative> value)
        : m_value(std::move(value))
    { }
    std::variant<Points, Characters, Text, Relative> m_value;
};

// The colours the formats name: the desktop's palette where it has the role, fixed tones
// elsewhere.
namespace TextColors {
// Markup characters: dimmer than secondary text (the palette's placeholder colour).
QColor tertiaryLabel();
QColor systemGray();
QColor systemYellow();
} // namespace TextColors

// How one highlighted stretch looks. Patterns return a new format per match; hosts adjust it
// through the patterns' customization functions, which receive the shared pointer and may
// change the format or put another in its place.
class TextFormat
{
public:
    double sizeRate = 1.0;
    bool isBold = false;
    bool isItalic = false;
    bool isStrikethrough = false;
    std::optional<QColor> color;
    bool isMonospaced = false;
    std::optional<QColor> backgroundColor;
    std::optional<QColor> roundedBackgroundColor;
    std::optional<FontSize> roundedBackgroundPaddingX;
    std::optional<FontSize> roundedBackgroundPaddingY;
    std::optional<FontSize> topPadding;
    std::optional<FontSize> bottomPadding;
    std::optional<FontSize> leftPadding;
    std::optional<FontSize> rightPadding;
    // The first line's indent; without leftPadding it has no effect.
    std::optional<FontSize> firstLineLeftPadding;
    std::optional<FontSize> lineSpacing;
    // An attachment to show (the view's attachment patterns fill it in).
    QVariant attachment;
    bool isLink = false;
    // Keys removed from the whole match before its attributes are added.
    QList<TextAttributeKey> attributesToRemove;
    // The link target computed from the stretch's text; the text itself by default.
    std::function<std::optional<QString>(const QString &)> extractLinkFromText
        = [](const QString &text) { return std::optional<QString>(text); };

    // The attributes of a stretch whose text is `text`, over the view's base fonts; the
    // paragraph style starts from the one in initialAttributes when there is one.
    TextAttributes attributes(const QFont &standardFont, const QFont &monospacedFont, const QString &text,
        const TextAttributes &initialAttributes) const;

    // The base font with this format's traits and size rate.
    QFont font(const QFont &base) const;
    // The paragraph style for the format's font; none when no paragraph field is set.
    std::optional<ParagraphStyle> paragraphStyle(const QFont &font, const TextAttributes &initialAttributes) const;
};

using TextFormatPointer = std::shared_ptr<TextFormat>;
// A host's adjustment of a pattern's format.
using TextFormatCustomization = std::function<void(TextFormatPointer &)>;
