#include "framework/text/KeepingIndention.h"

SomeKeepingIndention::~SomeKeepingIndention() = default;

std::optional<QRegularExpressionMatch> PatternKeepingIndention::firstMatch(const QString &line) const
{
    if (!m_compiled) {
        m_expression = QRegularExpression(indentionPattern(), indentionPatternOptions());
        m_compiled = true;
    }
    const QRegularExpressionMatch match = m_expression.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return match;
}

std::optional<QString> PatternKeepingIndention::indention(const QString &lastLine) const
{
    const std::optional<QRegularExpressionMatch> match = firstMatch(lastLine);
    if (!match)
        return std::nullopt;
    return indentionAfter(*match);
}

std::optional<QString> PatternKeepingIndention::indentation(const QString &line) const
{
    const std::optional<QRegularExpressionMatch> match = firstMatch(line);
    if (!match)
        return std::nullopt;
    return indentationOf(*match);
}

QString WhitespaceKeepingIndention::indentionAfter(const QRegularExpressionMatch &lastLineMatch) const
{
    return lastLineMatch.captured(1);
}

QString WhitespaceKeepingIndention::indentationOf(const QRegularExpressionMatch &match) const
{
    return match.captured(1);
}
