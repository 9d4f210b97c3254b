/*
 * Works out the attributes of each highlighted stretch of a text from a fixed set of colours,
 * fonts and highlightings. The constructor prepares the base attributes and the pattern lookup
 * once; buildAttributes then walks the highlightings in list order and reports each stretch to a
 * callback, without changing any text itself. For a detached string, apply runs the whole
 * sequence: base attributes, stretches, removal of hidden markup, and paragraph styles last.
 */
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
{
    // Attributes merge key by key, so an explicit transparent background and strike-out turned off
    // replace earlier values, where leaving them unset would let those show through.
    m_initial.character.setForeground(m_textColor);
    m_initial.character.setBackground(QColor(Qt::transparent));
    m_initial.character.setProperty(TextAttributeProperty::RoundedBackgroundColor, QColor(Qt::transparent));
    m_initial.setFont(m_font);
    m_initial.character.setFontStrikeOut(false);
    m_initial.paragraph = m_paragraphStyle;
    // m_patterns runs parallel to m_highlightings, with null where a highlighting is not a
    // pattern. The raw pointers stay valid because m_highlightings shares ownership of the
    // objects.
    m_patterns.reserve(m_highlightings.size());
    for (const std::shared_ptr<const Highlighting> &highlighting : std::as_const(m_highlightings))
        m_patterns.append(dynamic_cast<const HighlightingPattern *>(highlighting.get()));
}

// Tells whether this builder already stands for the given settings. Resolve masks are compared as
// well, because two fonts can be equal while differing in which properties were set explicitly.
bool AttributedStringBuilder::hasSettings(const QColor &textColor, const QFont &font, const QFont &monospacedFont,
    const std::optional<ParagraphStyle> &paragraphStyle, const HighlightingList &highlightings,
    MarkupMode markupMode) const
{
    // The same highlighting objects (a list of shared pointers compares them by address).
    return m_markupMode == markupMode && m_textColor == textColor && m_paragraphStyle == paragraphStyle
        && m_highlightings == highlightings && m_font == font && m_monospacedFont == monospacedFont
        && m_font.resolveMask() == font.resolveMask() && m_monospacedFont.resolveMask() == monospacedFont.resolveMask();
}

void AttributedStringBuilder::buildAttributes(
    const QString &text, const StretchFound &found, const RangesSource &source) const
{
    const TextAttributes &initial = m_initial;
    for (qsizetype index = 0; index < m_highlightings.size(); ++index) {
        const std::shared_ptr<const Highlighting> &highlighting = m_highlightings.at(index);
        if (!highlighting)
            continue;
        const HighlightingPattern *pattern = m_patterns.at(index);
        // A given source replaces the highlighting's own search, so its ranges may not fit this
        // text; the check below drops such a range whole instead of clipping it. In a text of 10,
        // {8, 2} passes and {8, 3} is skipped.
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
                // Formats get the base attributes, not what earlier highlightings produced for the
                // same characters.
                content = contentFormat->attributes(m_font, m_monospacedFont, stretch, initial);
                keysToRemove = contentFormat->attributesToRemove;
            }
            TextAttributes markup;
            if (pattern) {
                if (const TextFormatPointer markupFormat = pattern->markupFormat(stretch))
                    markup = markupFormat->attributes(m_font, m_monospacedFont, stretch, initial);
                // These properties are set after the formats' attributes, which are assigned whole
                // and would wipe them out. They are also set when a format is missing, since apply
                // finds removable markup by them.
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
    // Removal waits until every stretch is applied, because the ranges count positions in the full
    // text. Markup that lacks the CanBeHidden property stays even in this mode.
    if (m_markupMode == MarkupMode::Hide && !string.string().isEmpty())
        string.removeCharacters(
            [](const TextAttributes &attributes) { return attributes.isMarkup() && attributes.canBeHidden(); });
    // Comes last because removal can change which character begins a paragraph, and that character
    // decides the style.
    string.fixParagraphStyles();
}
