#include "framework/text/TextAttributes.h"

#include <initializer_list>

namespace {

// The properties that together make the font key.
constexpr std::initializer_list<int> fontProperties = {
    QTextFormat::FontFamilies,
    QTextFormat::FontStyleName,
    QTextFormat::FontPointSize,
    QTextFormat::FontPixelSize,
    QTextFormat::FontSizeAdjustment,
    QTextFormat::FontWeight,
    QTextFormat::FontItalic,
    QTextFormat::FontFixedPitch,
    QTextFormat::FontStretch,
    QTextFormat::FontStyleHint,
    QTextFormat::FontStyleStrategy,
};

std::initializer_list<int> propertiesOf(TextAttributeKey key)
{
    switch (key) {
    case TextAttributeKey::Font:
        return fontProperties;
    case TextAttributeKey::ForegroundColor: {
        static constexpr std::initializer_list<int> properties = {QTextFormat::ForegroundBrush};
        return properties;
    }
    case TextAttributeKey::BackgroundColor: {
        static constexpr std::initializer_list<int> properties = {QTextFormat::BackgroundBrush};
        return properties;
    }
    case TextAttributeKey::Strikethrough: {
        static constexpr std::initializer_list<int> properties = {QTextFormat::FontStrikeOut};
        return properties;
    }
    case TextAttributeKey::Link: {
        static constexpr std::initializer_list<int> properties = {QTextFormat::AnchorHref, QTextFormat::IsAnchor};
        return properties;
    }
    case TextAttributeKey::Attachment: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::Attachment};
        return properties;
    }
    case TextAttributeKey::TextStyle: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::TextStyle};
        return properties;
    }
    case TextAttributeKey::Markup: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::Markup};
        return properties;
    }
    case TextAttributeKey::CanBeHidden: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::CanBeHidden};
        return properties;
    }
    case TextAttributeKey::RoundedBackgroundColor: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::RoundedBackgroundColor};
        return properties;
    }
    case TextAttributeKey::RoundedBackgroundPaddingX: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::RoundedBackgroundPaddingX};
        return properties;
    }
    case TextAttributeKey::RoundedBackgroundPaddingY: {
        static constexpr std::initializer_list<int> properties = {TextAttributeProperty::RoundedBackgroundPaddingY};
        return properties;
    }
    case TextAttributeKey::ParagraphStyle:
        break;
    }
    return {};
}

} // namespace

QString textAttributeKeyName(TextAttributeKey key)
{
    switch (key) {
    case TextAttributeKey::Font:
        return QStringLiteral("font");
    case TextAttributeKey::ForegroundColor:
        return QStringLiteral("foregroundColor");
    case TextAttributeKey::BackgroundColor:
        return QStringLiteral("backgroundColor");
    case TextAttributeKey::Strikethrough:
        return QStringLiteral("strikethroughStyle");
    case TextAttributeKey::ParagraphStyle:
        return QStringLiteral("paragraphStyle");
    case TextAttributeKey::Link:
        return QStringLiteral("link");
    case TextAttributeKey::Attachment:
        return QStringLiteral("attachment");
    case TextAttributeKey::TextStyle:
        return QStringLiteral("com.kivora.KivTextView.TextStyle");
    case TextAttributeKey::Markup:
        return QStringLiteral("com.kivora.KivTextView.Markup");
    case TextAttributeKey::CanBeHidden:
        return QStringLiteral("com.kivora.KivTextView.CanBeHidden");
    case TextAttributeKey::RoundedBackgroundColor:
        return QStringLiteral("com.kivora.KivTextView.RoundedBackgroundColor");
    case TextAttributeKey::RoundedBackgroundPaddingX:
        return QStringLiteral("com.kivora.KivTextView.RoundedBackgroundPaddingX");
    case TextAttributeKey::RoundedBackgroundPaddingY:
        return QStringLiteral("com.kivora.KivTextView.RoundedBackgroundPaddingY");
    }
    return {};
}

QTextBlockFormat ParagraphStyle::blockFormat() const
{
    // Only what differs from the defaults: the layout looks properties up one by one, several
    // times a line, for every paragraph it moves after an edit.
    QTextBlockFormat format;
    if (paragraphSpacingBefore != 0)
        format.setTopMargin(paragraphSpacingBefore);
    if (paragraphSpacing != 0)
        format.setBottomMargin(paragraphSpacing);
    if (headIndent != 0)
        format.setLeftMargin(headIndent);
    // The block format indents the first line relative to the other lines.
    if (firstLineHeadIndent != headIndent)
        format.setTextIndent(firstLineHeadIndent - headIndent);
    if (tailIndent != 0)
        format.setRightMargin(tailIndent);
    if (lineSpacing > 0)
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
    return format;
}

void TextAttributes::merge(const TextAttributes &other)
{
    character.merge(other.character);
    if (other.paragraph)
        paragraph = other.paragraph;
}

void TextAttributes::remove(TextAttributeKey key)
{
    if (key == TextAttributeKey::ParagraphStyle) {
        paragraph.reset();
        return;
    }
    for (const int property : propertiesOf(key))
        character.clearProperty(property);
}

bool TextAttributes::has(TextAttributeKey key) const
{
    if (key == TextAttributeKey::ParagraphStyle)
        return paragraph.has_value();
    for (const int property : propertiesOf(key)) {
        if (character.hasProperty(property))
            return true;
    }
    return false;
}

void TextAttributes::setFont(const QFont &font)
{
    for (const int property : fontProperties)
        character.clearProperty(property);
    character.setFontFamilies(font.families().isEmpty() ? QStringList {font.family()} : font.families());
    if (font.pointSizeF() > 0)
        character.setFontPointSize(font.pointSizeF());
    else
        character.setProperty(QTextFormat::FontPixelSize, font.pixelSize());
    character.setFontWeight(font.weight());
    character.setFontItalic(font.italic());
    character.setFontFixedPitch(font.fixedPitch());
    if (font.styleHint() != QFont::AnyStyle)
        character.setFontStyleHint(font.styleHint());
}

void TextAttributes::setLink(const QString &link)
{
    character.setAnchor(true);
    character.setAnchorHref(link);
}

std::optional<QString> TextAttributes::link() const
{
    if (!character.hasProperty(QTextFormat::AnchorHref))
        return std::nullopt;
    return character.anchorHref();
}

std::optional<QString> TextAttributes::textStyle() const
{
    if (!character.hasProperty(TextAttributeProperty::TextStyle))
        return std::nullopt;
    return character.stringProperty(TextAttributeProperty::TextStyle);
}

bool TextAttributes::isMarkup() const
{
    return character.boolProperty(TextAttributeProperty::Markup);
}

bool TextAttributes::canBeHidden() const
{
    return character.boolProperty(TextAttributeProperty::CanBeHidden);
}

std::optional<QColor> TextAttributes::roundedBackgroundColor() const
{
    if (!character.hasProperty(TextAttributeProperty::RoundedBackgroundColor))
        return std::nullopt;
    return character.colorProperty(TextAttributeProperty::RoundedBackgroundColor);
}

bool TextAttributes::operator==(const TextAttributes &other) const
{
    return character == other.character && paragraph == other.paragraph;
}
