#include "framework/text/AttributedStringBuilder.h"

#include "framework/text/KivTextView.h"

AttributedStringBuilder::AttributedStringBuilder(QColor textColor, QFont font, QFont monospacedFont,
    std::optional<ParagraphStyle> paragraphStyle, HighlightingList highlightings, MarkupMode markupMode,
    KivTextView *textView)
    : m_textColor(std::move(textColor))
    , m_font(std::move(font))
    , m_monospacedFont(std::move(monospacedFont))
    , m_paragraphStyle(std::move(paragraphStyle))
    , m_highlightings(std::move(highlightings))
    , m_markupMode(markupMode)
    , m_textView(textView)
{ }

TextAttributes AttributedStringBuilder::initialAttributes() const
{
    TextAttributes attributes;
    attributes.character.setForeground(m_textColor);
    attributes.character.setBackground(QColor(Qt::transparent));
    attributes.character.setProperty(TextAttributeProperty::RoundedBackgroundColor, QColor(Qt::transparent));
    attributes.setFont(m_font);
    attributes.character.setFontStrikeOut(false);
    attributes.paragraph = m_paragraphStyle;
    return attributes;
}

void AttributedStringBuilder::buildAttributes(
    const QString &text, const StretchFound &found, const RangesSource &source) const
{
    const TextAttributes initial = initialAttributes();
    for (const std::shared_ptr<const Highlighting> &highlighting : m_highlightings) {
        if (!highlighting)
            continue;
        const auto *pattern = dynamic_cast<const HighlightingPattern *>(highlighting.get());
        const QList<HighlightingPatternRanges> all = source ? source(*highlighting) : highlighting->ranges(text);
        for (const HighlightingPatternRanges &ranges : all) {
            if (ranges.range.location < 0 || ranges.range.length < 0
                || ranges.range.location + ranges.range.length > text.size())
                continue;
            const QString stretch = text.mid(ranges.range.location, ranges.range.length);
            const TextFormatPointer contentFormat = highlighting->contentFormat(stretch);
            TextAttributes content;
            QList<TextAttributeKey> keysToRemove;
            if (contentFormat) {
                content = contentFormat->attributes(m_font, m_monospacedFont, stretch, initial);
                keysToRemove = contentFormat->attributesToRemove;
            }
            TextAttributes markup;
            if (pattern) {
                if (const TextFormatPointer markupFormat = pattern->markupFormat(stretch))
                    markup = markupFormat->attributes(m_font, m_monospacedFont, stretch, initial);
                content.character.setProperty(TextAttributeProperty::TextStyle, pattern->identifier());
                markup.character.setProperty(TextAttributeProperty::Markup, true);
                if (pattern->canMarkupBeHidden())
                    markup.character.setProperty(TextAttributeProperty::CanBeHidden, true);
            }
            found(ranges, content, markup, keysToRemove);
        }
    }
}

void AttributedStringBuilder::apply(AttributedString &string) const
{
    string.addAttributes(TextRange {0, string.string().size()}, initialAttributes());
    const QString text = string.string();
    buildAttributes(text,
        [this, &string](const HighlightingPatternRanges &ranges, const TextAttributes &content,
            const TextAttributes &markup, const QList<TextAttributeKey> &keysToRemove) {
            applyStretch(string.attributes(), m_markupMode, ranges, content, markup, keysToRemove);
        });
    if (m_markupMode == MarkupMode::Hide && !string.string().isEmpty())
        string.removeCharacters(
            [](const TextAttributes &attributes) { return attributes.isMarkup() && attributes.canBeHidden(); });
    string.fixParagraphStyles();
}
