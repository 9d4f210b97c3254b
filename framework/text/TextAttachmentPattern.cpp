#include "framework/text/TextAttachmentPattern.h"

#include <map>

TextAttachmentPattern::~TextAttachmentPattern() = default;
CustomizableAttributes::~CustomizableAttributes() = default;
TextAttachmentPatternContainer::~TextAttachmentPatternContainer() = default;

QList<TextRange> TextAttachmentPattern::extractMatches(const QString &text) const
{
    return extractMatches(text, TextRange {0, text.size()});
}

QList<TextRange> TextAttachmentPattern::extractMatches(const QString &text, TextRange within) const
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
    const qsizetype start = qBound<qsizetype>(0, within.location, text.size());
    const qsizetype length = qBound<qsizetype>(0, within.length, text.size() - start);
    QRegularExpressionMatchIterator matches = m_expression.globalMatch(QStringView(text).sliced(start, length));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // An empty match would stand for no text at all.
        if (match.capturedLength(0) > 0)
            ranges.append(TextRange {start + match.capturedStart(0), match.capturedLength(0)});
    }
    return ranges;
}

TextAttachmentFinder::TextAttachmentFinder(TextAttachmentPatternList patterns, QFont font)
    : m_patterns(std::move(patterns))
    , m_font(std::move(font))
{ }

TextAttachmentPointer TextAttachmentFinder::attachmentFor(
    TextAttachmentPattern &pattern, const QString &text, TextRange range)
{
    QSet<QString> &declined = m_declined[&pattern];
    const QString match = text.mid(range.location, range.length);
    if (declined.contains(match))
        return {};
    TextAttachmentPointer attachment = pattern.textAttachment(match, range, text);
    auto *containing = dynamic_cast<TextContainingTextAttachment *>(attachment.get());
    if (!containing) {
        declined.insert(match);
        return {};
    }
    // The attachment stands for exactly what was written, whatever the pattern set.
    if (containing->text() != match || !containing->textData())
        containing->setText(match);
    containing->cell()->setFont(m_font);
    return attachment;
}

std::optional<TextAttachmentFinder::Found> TextAttachmentFinder::next(const QString &text)
{
    for (const std::shared_ptr<TextAttachmentPattern> &pattern : std::as_const(m_patterns)) {
        if (!pattern)
            continue;
        for (const TextRange &range : pattern->extractMatches(text)) {
            if (TextAttachmentPointer attachment = attachmentFor(*pattern, text, range))
                return Found {range, std::move(attachment), pattern};
        }
    }
    return std::nullopt;
}

QList<TextAttachmentFinder::Found> TextAttachmentFinder::all(const QString &text, TextRange within)
{
    // Taken ranges, ordered by position, so that each match checks its neighbours only.
    std::map<qsizetype, Found> taken;
    const auto overlapsTaken = [&taken](TextRange range) {
        auto after = taken.lower_bound(range.location);
        if (after != taken.end() && after->first < range.location + range.length)
            return true;
        if (after == taken.begin())
            return false;
        const Found &before = std::prev(after)->second;
        return before.range.location + before.range.length > range.location;
    };
    for (const std::shared_ptr<TextAttachmentPattern> &pattern : std::as_const(m_patterns)) {
        if (!pattern)
            continue;
        for (const TextRange &range : pattern->extractMatches(text, within)) {
            if (overlapsTaken(range))
                continue;
            if (TextAttachmentPointer attachment = attachmentFor(*pattern, text, range))
                taken.emplace(range.location, Found {range, std::move(attachment), pattern});
        }
    }
    QList<Found> found;
    found.reserve(qsizetype(taken.size()));
    for (auto &[location, match] : taken)
        found.append(std::move(match));
    return found;
}

bool TextAttachmentFinder::hasAnyStringToReplace(const QString &text, const TextAttachmentPatternList &patterns)
{
    return std::any_of(patterns.cbegin(), patterns.cend(),
        [&text](const auto &pattern) { return pattern && !pattern->extractMatches(text).isEmpty(); });
}

namespace TextAttachmentTransformer {

AttributedString transformedValue(const QString &source, const TextAttachmentPatternList &patterns, const QFont &font)
{
    TextAttachmentFinder finder(patterns, font);
    const QList<TextAttachmentFinder::Found> found = finder.all(source, TextRange {0, source.size()});
    // One pass: the text between matches as it is, each match as one attachment character.
    QString text;
    text.reserve(source.size());
    QList<std::pair<qsizetype, TextAttachmentPointer>> attachments;
    qsizetype last = 0;
    for (const TextAttachmentFinder::Found &match : found) {
        text += QStringView(source).sliced(last, match.range.location - last);
        attachments.append({text.size(), match.attachment});
        text += QChar(QChar::ObjectReplacementCharacter);
        last = match.range.location + match.range.length;
    }
    text += QStringView(source).sliced(last);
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
