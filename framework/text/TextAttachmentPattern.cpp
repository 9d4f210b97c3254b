#include "framework/text/TextAttachmentPattern.h"

TextAttachmentPattern::~TextAttachmentPattern() = default;
CustomizableAttributes::~CustomizableAttributes() = default;
TextAttachmentPatternContainer::~TextAttachmentPatternContainer() = default;

QList<TextRange> TextAttachmentPattern::extractMatches(const QString &text) const
{
    const QString source = pattern();
    const QRegularExpression::PatternOptions wanted = options() | QRegularExpression::UseUnicodePropertiesOption;
    if (m_compiledPattern != source || m_compiledOptions != wanted || !m_expression.isValid()) {
        m_expression = QRegularExpression(source, wanted);
        m_compiledPattern = source;
        m_compiledOptions = wanted;
    }
    QList<TextRange> ranges;
    if (!m_expression.isValid() || source.isEmpty())
        return ranges;
    QRegularExpressionMatchIterator matches = m_expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // An empty match would stand for no text at all.
        if (match.capturedLength(0) > 0)
            ranges.append(TextRange {match.capturedStart(0), match.capturedLength(0)});
    }
    return ranges;
}

TextAttachmentFinder::TextAttachmentFinder(TextAttachmentPatternList patterns, QFont font)
    : m_patterns(std::move(patterns))
    , m_font(std::move(font))
{ }

std::optional<TextAttachmentFinder::Found> TextAttachmentFinder::next(const QString &text)
{
    for (const std::shared_ptr<TextAttachmentPattern> &pattern : std::as_const(m_patterns)) {
        if (!pattern)
            continue;
        QSet<QString> &declined = m_declined[pattern.get()];
        for (const TextRange &range : pattern->extractMatches(text)) {
            const QString match = text.mid(range.location, range.length);
            if (declined.contains(match))
                continue;
            TextAttachmentPointer attachment = pattern->textAttachment(match, range, text);
            auto *containing = dynamic_cast<TextContainingTextAttachment *>(attachment.get());
            if (!containing) {
                declined.insert(match);
                continue;
            }
            // The attachment stands for exactly what was written, whatever the pattern set.
            if (containing->text() != match || !containing->textData())
                containing->setText(match);
            containing->cell()->setFont(m_font);
            return Found {range, std::move(attachment), pattern};
        }
    }
    return std::nullopt;
}

bool TextAttachmentFinder::hasAnyStringToReplace(const QString &text, const TextAttachmentPatternList &patterns)
{
    return std::any_of(patterns.cbegin(), patterns.cend(),
        [&text](const auto &pattern) { return pattern && !pattern->extractMatches(text).isEmpty(); });
}

namespace TextAttachmentTransformer {

AttributedString transformedValue(const QString &source, const TextAttachmentPatternList &patterns, const QFont &font)
{
    QString text = source;
    QList<std::pair<qsizetype, TextAttachmentPointer>> attachments;
    TextAttachmentFinder finder(patterns, font);
    while (const std::optional<TextAttachmentFinder::Found> found = finder.next(text)) {
        text.replace(found->range.location, found->range.length, QChar(QChar::ObjectReplacementCharacter));
        // Attachments found earlier further on in the text move with it.
        for (auto &[position, attachment] : attachments) {
            if (position > found->range.location)
                position -= found->range.length - 1;
        }
        attachments.append({found->range.location, found->attachment});
    }
    AttributedString result(text);
    for (const auto &[position, attachment] : std::as_const(attachments))
        result.addAttributes(TextRange {position, 1}, TextAttributes {TextAttachments::format(attachment), {}});
    return result;
}

QString reverseTransformedValue(const AttributedString &text)
{
    QString result;
    const QString &string = text.string();
    result.reserve(string.size());
    for (qsizetype i = 0; i < string.size(); ++i) {
        const QChar c = string.at(i);
        if (c == QChar::ObjectReplacementCharacter) {
            const TextAttachmentPointer attachment = TextAttachments::attachment(text.attributesAt(i).character);
            if (attachment) {
                if (const std::optional<QString> source = TextAttachments::sourceText(attachment))
                    result += *source;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace TextAttachmentTransformer
