#pragma once

#include "framework/foundation/StringExtensions.h"
#include "framework/text/TextFormat.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

using StringExtensions::TextRange;

// One highlighted stretch: the whole range, its content without markup, and the markup
// stretches. UTF-16 units of the searched text.
struct HighlightingPatternRanges
{
    TextRange range;
    TextRange plainTextRange;
    QList<TextRange> markupRanges;
    bool operator==(const HighlightingPatternRanges &) const = default;
};

// Anything that says which stretches of a text get which look.
class Highlighting
{
public:
    virtual ~Highlighting();

    // The content's format for a match whose whole text is `string`.
    virtual TextFormatPointer contentFormat(const QString &string) const = 0;
    // Every stretch in the whole text.
    QList<HighlightingPatternRanges> ranges(const QString &text) const;
    // The stretches that start inside `within` (searching the whole text, so that what lies
    // before `within` is still seen by look-behinds and anchors). A stretch never starts
    // before `within` unless the highlighting is multi-line.
    virtual QList<HighlightingPatternRanges> ranges(const QString &text, TextRange within) const = 0;
    // Whether one stretch may span several lines. Such highlightings are always searched over
    // the whole text, because what they match in one place depends on everything before it.
    virtual bool isMultiline() const { return false; }
    // Whether an edit may change this multi-line highlighting's stretches although it lies
    // outside all of them (and does not touch one's ends): `changed` holds the lines the edit
    // left and the text it removed. A highlighting that answers false for most edits lets the
    // view keep its stretches, moved along, instead of searching the whole text on every key.
    virtual bool mayChangeStretches(QStringView changed) const
    {
        Q_UNUSED(changed);
        return true;
    }
    // The same for whole lines inserted at the start of a line, outside all stretches (the next
    // piece of a long text going into the view): nothing is removed, no line around them changes.
    virtual bool linesMayChangeStretches(QStringView lines) const { return mayChangeStretches(lines); }
    // For a text that grows at `end` (the rest of a long text going in there a piece at a time,
    // the text after `end` moving on unchanged): appends to `settled` the stretches from `from`
    // on that nothing inserted at `end` can change, and answers where the search has to take up
    // again once more is in; the stretches from there are those of ranges(text, within) from it.
    // So each piece costs what it holds, plus what a stretch still open across it needs, never
    // a search of everything before it. The default settles nothing.
    virtual qsizetype settleRanges(
        const QString &text, qsizetype from, qsizetype end, QList<HighlightingPatternRanges> &settled) const
    {
        Q_UNUSED(text);
        Q_UNUSED(end);
        Q_UNUSED(settled);
        return from;
    }
};

// A regular-expression highlighting: every match split into the whole stretch, its content and
// its markup (capture groups named by the IDs). A match whose named groups did not all take
// part is skipped whole.
class HighlightingPattern : public Highlighting
{
public:
    virtual QString pattern() const = 0;
    // The markup's format: the markup colour and nothing else.
    virtual TextFormatPointer markupFormat(const QString &string) const;
    virtual QRegularExpression::PatternOptions options() const { return QRegularExpression::CaseInsensitiveOption; }
    virtual int matchGroupID() const { return 0; }
    virtual int plainTextMatchGroupID() const { return 0; }
    virtual QList<int> markupMatchGroupIDs() const { return {}; }
    // Whether the markup may vanish in the hiding markup mode.
    virtual bool canMarkupBeHidden() const { return true; }
    // The pattern's name, stored in the text-style attribute of its content.
    virtual QString identifier() const = 0;

    using Highlighting::ranges;
    QList<HighlightingPatternRanges> ranges(const QString &text, TextRange within) const override;
    // Searches the text before `end` alone and asks the expression to say where it ran into that
    // end (a partial match): a match that never looked as far as the end is what any text
    // inserted there leaves it, and the search takes up again where it first ran into it.
    qsizetype settleRanges(
        const QString &text, qsizetype from, qsizetype end, QList<HighlightingPatternRanges> &settled) const override;

private:
    // The match's stretches, or none when one of its named groups did not take part.
    std::optional<HighlightingPatternRanges> stretchOf(const QRegularExpressionMatch &match) const;
    // The expression compiled once for as long as pattern() and options() stay the same.
    const QRegularExpression &expression() const;
    mutable QRegularExpression m_expression;
    mutable QString m_compiledPattern;
    mutable bool m_compiled = false;
};

// A pattern whose formats a host may adjust; the customization runs last in each format.
class CustomizableHighlightingPattern : public HighlightingPattern
{
public:
    TextFormatCustomization customizeContentFormatting;
    TextFormatCustomization customizeMarkupFormatting;

    // The markup colour and the monospaced font, then the host's customization.
    TextFormatPointer markupFormat(const QString &string) const override;

protected:
    // The format after the host's customization (which may replace it).
    TextFormatPointer customizedContent(TextFormatPointer format) const;
    TextFormatPointer customizedMarkup(TextFormatPointer format) const;
};

// A fixed list of ranges (asked for anew on each run) in one format, whatever the text.
class HighlightingRange : public Highlighting
{
public:
    HighlightingRange(TextFormatPointer textFormat, std::function<QList<TextRange>()> getRanges);

    TextFormatPointer textFormat;
    std::function<QList<TextRange>()> getRanges;

    // The stored format itself.
    TextFormatPointer contentFormat(const QString &string) const override;
    using Highlighting::ranges;
    QList<HighlightingPatternRanges> ranges(const QString &text, TextRange within) const override;
    // Its ranges do not follow the text: they are taken whole, wherever they lie.
    bool isMultiline() const override { return true; }
};
