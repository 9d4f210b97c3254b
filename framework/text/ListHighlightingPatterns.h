#pragma once

#include "framework/foundation/Pattern.h"
#include "framework/text/Highlighting.h"
#include "framework/text/KeepingIndention.h"
#include "framework/text/TextTransformer.h"

// Bullet lines ("* " or "- ") and numbered lines ("1. "). Their markup (the leading white
// space and marker) gives the paragraph a hanging indent as wide as itself, so wrapped lines
// line up with the item's text. The markup never hides. Each toggles its marker on the selected
// lines and continues the list on the next line.
class ListMDHighlightingPattern : public CustomizableHighlightingPattern,
                                  public LineTransformer,
                                  public PatternKeepingIndention
{
public:
    QString pattern() const override { return m_pattern; }
    QRegularExpression::PatternOptions options() const override
    {
        return QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
    }
    int plainTextMatchGroupID() const override { return 2; }
    QList<int> markupMatchGroupIDs() const override { return {1}; }
    bool canMarkupBeHidden() const override { return false; }
    // `string` is the whole matched line.
    TextFormatPointer markupFormat(const QString &string) const override;

protected:
    ListMDHighlightingPattern(QString pattern, QString markerPattern, QString fallbackPrefix,
        TextFormatCustomization content, TextFormatCustomization markup);

private:
    QString m_pattern;
    QString m_markerPattern;
    QString m_fallbackPrefix;
};

class ListElementMDHighlightingPattern : public ListMDHighlightingPattern
{
public:
    explicit ListElementMDHighlightingPattern(
        TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("list-element"); }
    QString identifier() const override { return staticIdentifier(); }
    TextFormatPointer contentFormat(const QString &string) const override;
    // A line beginning with "* " loses its indentation and marker; any other gets "* ".
    QString transform(const QString &line, qsizetype index) const override;

protected:
    QString indentionPattern() const override { return QStringLiteral(R"re(^((\s*[*-])\ )(.*))re"); }
    // The same marker: "  - item" goes on with "  - ".
    QString indentionAfter(const QRegularExpressionMatch &match) const override;
    QString indentationOf(const QRegularExpressionMatch &match) const override { return match.captured(1); }
};

class NumericListElementMDHighlightingPattern : public ListMDHighlightingPattern
{
public:
    explicit NumericListElementMDHighlightingPattern(
        TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("numeric-list-element"); }
    QString identifier() const override { return staticIdentifier(); }
    // Space after each item.
    TextFormatPointer contentFormat(const QString &string) const override;
    // A numbered line loses its number; any other gets the number index + 1.
    QString transform(const QString &line, qsizetype index) const override;
    // The decimal number one greater, counted on in the digits themselves, so that no number
    // is too large to follow ("9" gives "10", "99…9" gives "100…0").
    static QString successor(const QString &digits);

protected:
    QString indentionPattern() const override { return QStringLiteral(R"re(^((\s*)(\d+)\.\ )(.*))re"); }
    // "  9. item" goes on with "  10. ".
    QString indentionAfter(const QRegularExpressionMatch &match) const override;
    QString indentationOf(const QRegularExpressionMatch &match) const override { return match.captured(1); }
};
