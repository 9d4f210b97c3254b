#pragma once

#include "framework/foundation/Pattern.h"
#include "framework/text/Highlighting.h"

// Bullet lines ("* " or "- ") and numbered lines ("1. "). Their markup (the leading white
// space and marker) gives the paragraph a hanging indent as wide as itself, so wrapped lines
// line up with the item's text. The markup never hides.
class ListMDHighlightingPattern : public CustomizableHighlightingPattern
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
};
