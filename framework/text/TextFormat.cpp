/*
 * Turns one format description into the concrete attributes of a stretch of text. attributes()
 * drives the work: it picks the standard or monospaced base, has font() scale and style it,
 * measures paragraph distances against that result through paragraphStyle(), and asks for a link
 * last. Distances stay symbolic until FontSize::size() meets a real font, so the same format gives
 * other numbers when the view's font changes.
 */
#include "framework/text/TextFormat.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPalette>

double FontSize::size(const QFont &font) const
{
    return std::visit(
        [&font](const auto &value) -> double {
            using T = std::decay_t<decltype(value)>;
            // The last branch is the relative size: a font set in pixels reports a point size of
            // -1, so its pixel size stands in. With a 12 point font, 0.5 gives 6.
            if constexpr (std::is_same_v<T, Points>)
                return value.value;
            else if constexpr (std::is_same_v<T, Characters>)
                return value.value * QFontMetricsF(font).horizontalAdvance(QStringLiteral("a"));
            else if constexpr (std::is_same_v<T, Text>)
                return QFontMetricsF(font).horizontalAdvance(value.text);
            else
                return double(value.value) * (font.pointSizeF() > 0 ? font.pointSizeF() : double(font.pixelSize()));
        },
        m_value);
}

namespace TextColors {

QColor tertiaryLabel()
{
    return QGuiApplication::palette().color(QPalette::PlaceholderText);
}

QColor systemGray()
{
    return QColor(142, 142, 147);
}

QColor systemYellow()
{
    return QColor(255, 204, 0);
}

} // namespace TextColors

QFont TextFormat::font(const QFont &base) const
{
    QFont font = base;
    if (isBold)
        font.setBold(true);
    if (isItalic)
        font.setItalic(true);
    // A QFont holds a point size or a pixel size, never both, so the rate is applied to the one in
    // use. Pixel sizes are whole: 13 at a rate of 1.1 gives 14.3, set as 14, and the floor of 1
    // keeps a small rate from asking for size 0, which Qt refuses.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * sizeRate);
    else if (base.pixelSize() > 0)
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * sizeRate)));
    return font;
}

std::optional<ParagraphStyle> TextFormat::paragraphStyle(
    const QFont &font, const TextAttributes &initialAttributes) const
{
    if (!topPadding && !leftPadding && !bottomPadding && !rightPadding && !lineSpacing)
        return std::nullopt;
    // Fields the format leaves unset keep the initial style's values instead of falling to 0.
    ParagraphStyle style = initialAttributes.paragraph.value_or(ParagraphStyle {});
    if (topPadding)
        style.paragraphSpacingBefore = topPadding->size(font);
    if (bottomPadding)
        style.paragraphSpacing = bottomPadding->size(font);
    if (leftPadding) {
        style.firstLineHeadIndent = (firstLineLeftPadding ? *firstLineLeftPadding : *leftPadding).size(font);
        style.headIndent = leftPadding->size(font);
    }
    if (rightPadding)
        style.tailIndent = rightPadding->size(font);
    if (lineSpacing)
        style.lineSpacing = lineSpacing->size(font);
    return style;
}

TextAttributes TextFormat::attributes(const QFont &standardFont, const QFont &monospacedFont, const QString &text,
    const TextAttributes &initialAttributes) const
{
    TextAttributes attributes;
    const QFont resolved = font(isMonospaced ? monospacedFont : standardFont);
    attributes.setFont(resolved);
    if (color)
        attributes.character.setForeground(*color);
    if (backgroundColor)
        attributes.character.setBackground(*backgroundColor);
    if (roundedBackgroundColor)
        attributes.character.setProperty(TextAttributeProperty::RoundedBackgroundColor, *roundedBackgroundColor);
    // Paddings of the rounded box follow the standard font, whatever font the stretch has.
    if (roundedBackgroundPaddingX)
        attributes.character.setProperty(
            TextAttributeProperty::RoundedBackgroundPaddingX, roundedBackgroundPaddingX->size(standardFont));
    if (roundedBackgroundPaddingY)
        attributes.character.setProperty(
            TextAttributeProperty::RoundedBackgroundPaddingY, roundedBackgroundPaddingY->size(standardFont));
    if (isStrikethrough)
        attributes.character.setFontStrikeOut(true);
    // Measured with the resolved font, unlike the box paddings: at a 12 point base and a size rate
    // of 2, a relative 0.5 is 12 here but 6 for a padding.
    attributes.paragraph = paragraphStyle(resolved, initialAttributes);
    if (attachment.isValid())
        attributes.character.setProperty(TextAttributeProperty::Attachment, attachment);
    // An empty function or one that returns no value leaves the stretch without a link.
    if (isLink && extractLinkFromText) {
        if (const std::optional<QString> link = extractLinkFromText(text))
            attributes.setLink(*link);
    }
    return attributes;
}
