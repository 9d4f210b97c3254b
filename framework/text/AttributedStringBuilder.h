#pragma once

#include "framework/text/AttributedString.h"
#include "framework/text/Highlighting.h"
#include "framework/text/MarkupMode.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class KivTextView;

using HighlightingList = QList<std::shared_ptr<const Highlighting>>;

// The settings of one highlighting run, and what the run makes of a text: for every stretch
// that a highlighting finds, the attributes of its content and of its markup, applied in the
// order of the highlightings (a later stretch overwrites the keys it sets).
class AttributedStringBuilder
{
public:
    AttributedStringBuilder(QColor textColor, QFont font, QFont monospacedFont,
        std::optional<ParagraphStyle> paragraphStyle, HighlightingList highlightings, MarkupMode markupMode,
        KivTextView *textView = nullptr);

    const QColor &textColor() const { return m_textColor; }
    const QFont &font() const { return m_font; }
    const QFont &monospacedFont() const { return m_monospacedFont; }
    const std::optional<ParagraphStyle> &paragraphStyle() const { return m_paragraphStyle; }
    const HighlightingList &highlightings() const { return m_highlightings; }
    MarkupMode markupMode() const { return m_markupMode; }
    KivTextView *textView() const { return m_textView; }
    void setTextView(KivTextView *textView) { m_textView = textView; }

    // Every character starts from these: the text colour, no background, the font, no
    // strikethrough, and the paragraph style when there is one. Made once, with the builder.
    const TextAttributes &initialAttributes() const { return m_initial; }

    // Whether a builder made with these settings would be this one: a view keeps its builder
    // across highlighting passes while nothing it was made of changed.
    bool hasSettings(const QColor &textColor, const QFont &font, const QFont &monospacedFont,
        const std::optional<ParagraphStyle> &paragraphStyle, const HighlightingList &highlightings,
        MarkupMode markupMode) const;

    // One call per stretch: its ranges, its content attributes, its markup attributes, and
    // the keys to remove from its whole range first.
    using StretchFound = std::function<void(const HighlightingPatternRanges &ranges, const TextAttributes &content,
        const TextAttributes &markup, const QList<TextAttributeKey> &keysToRemove)>;
    // Where a highlighting's stretches come from (by default, its ranges over the whole text).
    using RangesSource = std::function<QList<HighlightingPatternRanges>(const Highlighting &highlighting)>;

    void buildAttributes(const QString &text, const StretchFound &found, const RangesSource &source = {}) const;

    // Applies one stretch to a target that offers add(range, attributes) and
    // remove(range, keys), in the given mode.
    template<typename Target>
    static void applyStretch(Target &target, MarkupMode mode, const HighlightingPatternRanges &ranges,
        const TextAttributes &content, const TextAttributes &markup, const QList<TextAttributeKey> &keysToRemove)
    {
        target.remove(ranges.range, keysToRemove);
        if (mode == MarkupMode::KeepMarkup) {
            target.add(ranges.range, content);
            return;
        }
        target.add(ranges.plainTextRange, content);
        for (const TextRange &markupRange : ranges.markupRanges)
            target.add(markupRange, markup);
    }

    // Styles a detached string in place: in the hiding mode the markup that may be hidden is
    // removed from it. Paragraph styles end up uniform per paragraph.
    void apply(AttributedString &string) const;

private:
    QColor m_textColor;
    QFont m_font;
    QFont m_monospacedFont;
    std::optional<ParagraphStyle> m_paragraphStyle;
    HighlightingList m_highlightings;
    MarkupMode m_markupMode;
    QPointer<KivTextView> m_textView;
    TextAttributes m_initial;
    // Each highlighting as a pattern (null for the others), found once rather than on every pass.
    QList<const HighlightingPattern *> m_patterns;
};
