#pragma once

#include "framework/foundation/Pattern.h"
#include "framework/text/Highlighting.h"
#include "framework/text/KeepingIndention.h"
#include "framework/text/TextTransformer.h"

// The note syntax: one highlighting pattern per construct. Each fixes its expression, which
// groups are the whole stretch, the content and the markup, and the formats of content and
// markup. Most also offer the editing command that writes their markup around a selection
// (transform(text)) or toggles a line prefix (transform(line, index)).

// Opening markup, content, closing markup (groups 1, 2, 3). A backslash before either marker
// keeps the pattern from matching; the content may neither start nor end with white space.
class WrappingMDHighlightingPattern : public CustomizableHighlightingPattern, public TextTransformer
{
public:
    QString pattern() const override { return m_pattern; }
    int plainTextMatchGroupID() const override { return 2; }
    QList<int> markupMatchGroupIDs() const override { return {1, 3}; }
    // The wrapping command works on a selection.
    bool needsSelection() const override { return true; }
    // The text with the pattern's markup around it.
    QString transform(const QString &text) const override;

protected:
    WrappingMDHighlightingPattern(
        QString pattern, QString markup, TextFormatCustomization content, TextFormatCustomization markupCustomization);

private:
    QString m_pattern;
    QString m_markup;
};

// The inline constructs that wrap their content in one marker and give it one fixed format;
// their expressions, markers and formats are the rows of one table (MarkdownHighlightingPatterns.cpp).
enum class InlineMarkup { boldItalic, bold, italic, strikethrough, code };

template <InlineMarkup Markup>
class InlineMDHighlightingPattern : public WrappingMDHighlightingPattern
{
public:
    explicit InlineMDHighlightingPattern(TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier();
    QString identifier() const override { return staticIdentifier(); }
    TextFormatPointer contentFormat(const QString &string) const override;
};

using BoldItalicMDHighlightingPattern = InlineMDHighlightingPattern<InlineMarkup::boldItalic>;
using BoldMDHighlightingPattern = InlineMDHighlightingPattern<InlineMarkup::bold>;
using ItalicMDHighlightingPattern = InlineMDHighlightingPattern<InlineMarkup::italic>;
using StrikethroughMDHighlightingPattern = InlineMDHighlightingPattern<InlineMarkup::strikethrough>;
using CodeMDHighlightingPattern = InlineMDHighlightingPattern<InlineMarkup::code>;

extern template class InlineMDHighlightingPattern<InlineMarkup::boldItalic>;
extern template class InlineMDHighlightingPattern<InlineMarkup::bold>;
extern template class InlineMDHighlightingPattern<InlineMarkup::italic>;
extern template class InlineMDHighlightingPattern<InlineMarkup::strikethrough>;
extern template class InlineMDHighlightingPattern<InlineMarkup::code>;

class MarkMDHighlightingPattern : public WrappingMDHighlightingPattern
{
public:
    explicit MarkMDHighlightingPattern(
        QColor color, TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("mark"); }
    QString identifier() const override { return staticIdentifier(); }
    QColor color() const { return m_color; }
    TextFormatPointer contentFormat(const QString &string) const override;

private:
    QColor m_color;
};

// Three backticks and an optional word on their own line, content without backticks over
// any number of lines, three backticks after a line break.
class CodeBlockMDHighlightingPattern : public WrappingMDHighlightingPattern
{
public:
    explicit CodeBlockMDHighlightingPattern(TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("code-block"); }
    QString identifier() const override { return staticIdentifier(); }
    TextFormatPointer contentFormat(const QString &string) const override;
    TextFormatPointer markupFormat(const QString &string) const override;
    bool isMultiline() const override { return m_isMultiline; }
    void setMultiline(bool multiline) { m_isMultiline = multiline; }
    // A block begins and ends with backticks: text without any cannot make or break one.
    bool mayChangeStretches(QStringView changed) const override { return changed.contains(QLatin1Char('`')); }
    // Backticks inserted outside every block can only keep a block from forming, never make or
    // break one: only a fence can.
    bool linesMayChangeStretches(QStringView lines) const override { return lines.contains(u"```"); }
    QString transform(const QString &text) const override;

private:
    bool m_isMultiline = true;
};

// A line starting with one to five number signs and a space; every level looks the same.
class HeaderMDHighlightingPattern : public CustomizableHighlightingPattern, public LineTransformer
{
public:
    explicit HeaderMDHighlightingPattern(TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("header"); }
    QString identifier() const override { return staticIdentifier(); }
    QString pattern() const override { return m_pattern; }
    QRegularExpression::PatternOptions options() const override { return m_options; }
    int plainTextMatchGroupID() const override { return 2; }
    QList<int> markupMatchGroupIDs() const override { return {1}; }
    TextFormatPointer contentFormat(const QString &string) const override;
    TextFormatPointer markupFormat(const QString &string) const override;
    // A line that begins with "# " loses that prefix; any other gets it.
    QString transform(const QString &line, qsizetype index) const override;

private:
    QString m_pattern;
    QRegularExpression::PatternOptions m_options;
};

// A line starting with "> ". A quote goes on over the next line.
class QuoteMDHighlightingPattern : public CustomizableHighlightingPattern,
                                   public LineTransformer,
                                   public PatternKeepingIndention
{
public:
    explicit QuoteMDHighlightingPattern(TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("quote"); }
    QString identifier() const override { return staticIdentifier(); }
    QString pattern() const override { return m_pattern; }
    QRegularExpression::PatternOptions options() const override { return m_options; }
    int plainTextMatchGroupID() const override { return 2; }
    QList<int> markupMatchGroupIDs() const override { return {1}; }
    TextFormatPointer contentFormat(const QString &string) const override;
    TextFormatPointer markupFormat(const QString &string) const override;
    // "> " in front of the line, always.
    QString transform(const QString &line, qsizetype index) const override;

protected:
    QString indentionPattern() const override { return QStringLiteral(R"re(^(\s*\>\ ))re"); }
    QString indentionAfter(const QRegularExpressionMatch &match) const override { return match.captured(1); }
    QString indentationOf(const QRegularExpressionMatch &match) const override { return match.captured(1); }

private:
    QString m_pattern;
    QRegularExpression::PatternOptions m_options;
};

// [title](target): every group is markup, the title is the content; the link goes to the target.
class LinkMDHighlightingPattern : public CustomizableHighlightingPattern
{
public:
    explicit LinkMDHighlightingPattern(TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("link"); }
    QString identifier() const override { return staticIdentifier(); }
    QString pattern() const override { return m_pattern; }
    int plainTextMatchGroupID() const override { return 2; }
    QList<int> markupMatchGroupIDs() const override { return {1, 2, 3, 4, 5}; }
    TextFormatPointer contentFormat(const QString &string) const override;

private:
    QString m_pattern;
};

// A bare address: a word, "://", and everything up to a space or a line break.
class URLHighlightingPattern : public HighlightingPattern
{
public:
    URLHighlightingPattern();
    static QString staticIdentifier() { return QStringLiteral("url"); }
    QString identifier() const override { return staticIdentifier(); }
    QString pattern() const override { return m_pattern; }
    TextFormatPointer contentFormat(const QString &string) const override;

private:
    QString m_pattern;
};

// Leading white space: the paragraph's following lines are indented as far as the first.
class IndentionHighlightingPattern : public CustomizableHighlightingPattern
{
public:
    explicit IndentionHighlightingPattern(TextFormatCustomization content = {}, TextFormatCustomization markup = {});
    static QString staticIdentifier() { return QStringLiteral("indention"); }
    QString identifier() const override { return staticIdentifier(); }
    QString pattern() const override { return m_pattern; }
    QRegularExpression::PatternOptions options() const override { return m_options; }
    bool canMarkupBeHidden() const override { return false; }
    TextFormatPointer contentFormat(const QString &string) const override;

private:
    QString m_pattern;
    QRegularExpression::PatternOptions m_options;
};

// A host's own expression in a fixed format. Its expression is not known to stay on one
// line, so it is searched over the whole text.
class CustomHighlightingPattern : public HighlightingPattern
{
public:
    CustomHighlightingPattern(QString pattern, TextFormatPointer format);
    static QString staticIdentifier() { return QStringLiteral("custom"); }
    QString identifier() const override { return staticIdentifier(); }
    QString pattern() const override { return m_pattern; }
    void setPattern(const QString &pattern) { m_pattern = pattern; }
    TextFormatPointer format() const { return m_format; }
    // The stored format itself.
    TextFormatPointer contentFormat(const QString &string) const override;
    bool isMultiline() const override { return true; }

private:
    QString m_pattern;
    TextFormatPointer m_format;
};

// A markdown link read as a title and a target.
struct MarkdownLinkPatternMatch
{
    explicit MarkdownLinkPatternMatch(const PatternMatchGroups &groups);
    QString title;
    QString link;
};

struct MarkdownLinkPattern
{
    using MatchType = MarkdownLinkPatternMatch;
    static QString pattern() { return QStringLiteral("(\\[(.*?)\\])(\\()(.*?)(\\))"); }
    static QRegularExpression::PatternOptions options()
    {
        return QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
    }
};
