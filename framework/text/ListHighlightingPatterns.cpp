#include "framework/text/ListHighlightingPatterns.h"

ListMDHighlightingPattern::ListMDHighlightingPattern(QString pattern, QString markerPattern, QString fallbackPrefix,
    TextFormatCustomization content, TextFormatCustomization markup)
    : m_pattern(std::move(pattern))
    , m_markerPattern(std::move(markerPattern))
    , m_fallbackPrefix(std::move(fallbackPrefix))
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markup);
}

TextFormatPointer ListMDHighlightingPattern::markupFormat(const QString &string) const
{
    static QHash<QString, QRegularExpression> expressions;
    auto found = expressions.find(m_markerPattern);
    if (found == expressions.end())
        found = expressions.insert(
            m_markerPattern, QRegularExpression(m_markerPattern, QRegularExpression::UseUnicodePropertiesOption));
    const QRegularExpressionMatch match = found->match(string);
    const QString prefix = match.hasMatch() ? match.captured(0) : m_fallbackPrefix;
    auto format = std::make_shared<TextFormat>();
    format->leftPadding = FontSize::text(prefix);
    format->firstLineLeftPadding = FontSize::points(0);
    format->lineSpacing = FontSize::characters(0.1);
    format->topPadding = FontSize::characters(0.5);
    format->bottomPadding = FontSize::characters(0.5);
    format->color = TextColors::tertiaryLabel();
    format->isMonospaced = true;
    return customizedMarkup(std::move(format));
}

ListElementMDHighlightingPattern::ListElementMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : ListMDHighlightingPattern(QStringLiteral(R"re(^(\s*[*-]\ )(.*?)$)re"), QStringLiteral(R"re(^\s*[*-]\ )re"),
        QStringLiteral("* "), std::move(content), std::move(markup))
{ }

TextFormatPointer ListElementMDHighlightingPattern::contentFormat(const QString &) const
{
    return customizedContent(std::make_shared<TextFormat>());
}

NumericListElementMDHighlightingPattern::NumericListElementMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : ListMDHighlightingPattern(QStringLiteral(R"re(^(\s*\d+\.\ )(.*?)$)re"), QStringLiteral(R"re(^\s*\d+\.\ )re"),
        QStringLiteral("1. "), std::move(content), std::move(markup))
{ }

TextFormatPointer NumericListElementMDHighlightingPattern::contentFormat(const QString &) const
{
    auto format = std::make_shared<TextFormat>();
    format->bottomPadding = FontSize::characters(0.8);
    return customizedContent(std::move(format));
}
