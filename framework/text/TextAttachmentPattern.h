#pragma once

#include "framework/text/AttributedString.h"
#include "framework/text/TextAttachment.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

using StringExtensions::TextRange;

// A pattern whose matches the text view shows as attachments: a check box for "[ ]", a swatch
// for a colour code. The text itself stays as written; each attachment carries the text it
// stands for.
class TextAttachmentPattern
{
public:
    virtual ~TextAttachmentPattern();
    // The regular expression whose matches become attachments.
    virtual QString pattern() const = 0;
    virtual QRegularExpression::PatternOptions options() const { return QRegularExpression::CaseInsensitiveOption; }
    // The attachment for one match (its text, its range in `text`, the whole text), or none
    // when this pattern shows that text as it is. Only attachments that carry their source
    // text are taken: anything else would lose what the user wrote.
    virtual TextAttachmentPointer textAttachment(const QString &match, TextRange range, const QString &text) const = 0;

    // Every whole match of the pattern in the text, in order.
    QList<TextRange> extractMatches(const QString &text) const;
    // Every whole match inside `within` (the stretch is searched as a text of its own, so
    // that the cost follows the stretch, not the text), in positions of the whole text.
    QList<TextRange> extractMatches(const QString &text, TextRange within) const;

private:
    mutable QRegularExpression m_expression;
    mutable QString m_compiledPattern;
    mutable QRegularExpression::PatternOptions m_compiledOptions;
};

using TextAttachmentPatternList = QList<std::shared_ptr<TextAttachmentPattern>>;

// An attachment pattern that adjusts the attributes around its attachments (for instance the
// hanging indent of a check-box line). Runs after the highlighting, over the runs of the
// paragraphs being highlighted; `text` is the text as laid out (an attachment is one
// character), `range` the attachment's character.
class CustomizableAttributes
{
public:
    virtual ~CustomizableAttributes();
    virtual void customizeAttributes(AttributeRuns &runs, const QString &text, TextRange range) const = 0;
};

// Something that offers attachment patterns and the font their cells draw in (the text view).
class TextAttachmentPatternContainer
{
public:
    virtual ~TextAttachmentPatternContainer();
    virtual QFont textAttachmentFont() const = 0;
    virtual TextAttachmentPatternList textAttachmentPatterns() const = 0;
};

// Finds, one at a time, the next match that becomes an attachment. A pattern that declines a
// text is not asked again for the same text by the same finder.
class TextAttachmentFinder
{
public:
    struct Found
    {
        TextRange range;
        TextAttachmentPointer attachment;
        std::shared_ptr<TextAttachmentPattern> pattern;
    };

    TextAttachmentFinder(TextAttachmentPatternList patterns, QFont font);
    // The first match, pattern by pattern in order, that a pattern makes an attachment of. The
    // attachment carries exactly the matched text, and its cell draws in the font.
    std::optional<Found> next(const QString &text);
    // Every match inside `within` that becomes an attachment, in the order of the text: one
    // pass of each pattern in order, an earlier pattern's match winning over a later one's
    // where they overlap.
    QList<Found> all(const QString &text, TextRange within);
    // Whether any pattern matches anywhere in the text.
    static bool hasAnyStringToReplace(const QString &text, const TextAttachmentPatternList &patterns);

private:
    TextAttachmentPointer attachmentFor(TextAttachmentPattern &pattern, const QString &text, TextRange range);

    TextAttachmentPatternList m_patterns;
    QFont m_font;
    QHash<const TextAttachmentPattern *, QSet<QString>> m_declined;
};

// Between source text and text with attachments, detached from any view.
namespace TextAttachmentTransformer {
// The text with every match that a pattern accepts turned into an attachment character
// (U+FFFC) whose attributes carry the attachment.
AttributedString transformedValue(const QString &source, const TextAttachmentPatternList &patterns, const QFont &font);
// The source text again: attachments that carry text give that text, other attachments
// nothing, every other character itself.
QString reverseTransformedValue(const AttributedString &text);
} // namespace TextAttachmentTransformer
