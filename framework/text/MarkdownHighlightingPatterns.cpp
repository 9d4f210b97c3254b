/*
 * Supplies the regular expressions and formats that style markdown stretches, and the edits that
 * write such markup. A constructor fixes the expression and stores the host's customizations;
 * contentFormat and markupFormat later fill a new format with the construct's defaults and pass it
 * through customizedContent or customizedMarkup. The group numbers declared in the header must fit
 * the expressions here, since they decide what counts as content and what as markup. The simple
 * inline constructs share one template fed by a static table, and the link pattern shares its
 * expression with the code that reads the target back. Bare URLs and custom patterns take no
 * customization.
 */
#include "framework/text/MarkdownHighlightingPatterns.h"

namespace {

// MultilineOption lets ^ and $ match at each line instead of only at the ends of the text; the
// header, quote and indention expressions depend on it. None of them holds a literal letter, so
// the case option does not affect what they match.
constexpr QRegularExpression::PatternOptions lineOptions
    = QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;

// A new object per call, so a format can be filled in and customized without changing one handed
// out earlier.
TextFormatPointer newFormat()
{
    return std::make_shared<TextFormat>();
}

} // namespace

// The two customizations are assigned in the body because they are members of a base class, which
// an initializer list cannot reach.
WrappingMDHighlightingPattern::WrappingMDHighlightingPattern(
    QString pattern, QString markup, TextFormatCustomization content, TextFormatCustomization markupCustomization)
    : m_pattern(std::move(pattern))
    , m_markup(std::move(markup))
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markupCustomization);
}

// Adds markup and never takes it away: with the marker "**", "a" becomes "**a**". The code block
// overrides this, as its fences need line breaks too.
QString WrappingMDHighlightingPattern::transform(const QString &text) const
{
    return m_markup + text + m_markup;
}

namespace {

struct InlineMarkupRow
{
    const char *identifier;
    // The group order is fixed by WrappingMDHighlightingPattern, which reports group 2 as content
    // and groups 1 and 3 as markup.
    QString expression; // groups: opening marker, content, closing marker
    QString marker;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*format)(TextFormat &);
};

// Indexed by InlineMarkup. A marker preceded by a backslash or by another of its characters
// opens nothing; the content neither starts nor ends with white space.
const InlineMarkupRow &inlineMarkupRow(InlineMarkup markup)
{
    // Built on the first call, so a pattern constructed during static initialization elsewhere
    // still finds the rows ready. The lookarounds keep the asterisk constructs apart: in "***x***"
    // the bold expression takes "**", then refuses content that starts with "*", and the
    // lookbehind stops it from starting one character later. Bold also refuses content ending in
    // "*", so "**a***" is not read as bold "a*".
    static const InlineMarkupRow rows[] = {
        {"bold-italic", QStringLiteral(R"re((?<!\\)(?<!\*)(\*\*\*)((?!\*)(?!\s).+?)(?<!\s)(?<!\\)(\*\*\*)(?!\*))re"),
            QStringLiteral("***"),
            [](TextFormat &format) {
                format.isBold = true;
                format.isItalic = true;
            }},
        {"bold", QStringLiteral(R"re((?<!\\)(?<!\*)(\*\*)((?!\*)(?!\s).+?)(?<![\s*])(?<!\\)(\*\*)(?!\*))re"),
            QStringLiteral("**"), [](TextFormat &format) { format.isBold = true; }},
        {"italic", QStringLiteral(R"re((?<!\\)(?<!\*)(\*{1})((?!\*)(?!\s).+?)(?<!\s)(?<!\\)(\*)(?!\*))re"),
            QStringLiteral("*"), [](TextFormat &format) { format.isItalic = true; }},
        {"strikethrough", QStringLiteral(R"re((?<!\\)(?<!~)(~~)((?!~)(?!\s).+?)(?<!\s)(?<!\\)(~~)(?!~))re"),
            QStringLiteral("~~"), [](TextFormat &format) { format.isStrikethrough = true; }},
        {"code", QStringLiteral(R"re((?<!\\)(?<!`)(`)((?!`)(?!\s).+?)(?<!\s)(?<!\\)(`)(?!`))re"),
            QStringLiteral("`"),
            [](TextFormat &format) {
                format.color = TextColors::systemGray();
                format.isMonospaced = true;
                format.attributesToRemove = {TextAttributeKey::Font, TextAttributeKey::Link};
            }},
    };
    // The enumerator's number is the row index and is not checked, so a new InlineMarkup value
    // needs a row at the same position.
    return rows[int(markup)];
}

} // namespace

template <InlineMarkup Markup>
InlineMDHighlightingPattern<Markup>::InlineMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : WrappingMDHighlightingPattern(inlineMarkupRow(Markup).expression, inlineMarkupRow(Markup).marker,
        std::move(content), std::move(markup))
{ }

template <InlineMarkup Markup>
QString InlineMDHighlightingPattern<Markup>::staticIdentifier()
{
    return QString::fromLatin1(inlineMarkupRow(Markup).identifier);
}

// The row's format is applied before the customization, which therefore sees the defaults and can
// replace them.
template <InlineMarkup Markup>
TextFormatPointer InlineMDHighlightingPattern<Markup>::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    inlineMarkupRow(Markup).format(*format);
    return this->customizedContent(std::move(format));
}

// The template's members are defined in this file and the header declares these instantiations
// extern, so other files link only against what is listed here. A new InlineMarkup value needs a
// line here, one in the header and a table row.
template class InlineMDHighlightingPattern<InlineMarkup::boldItalic>;
template class InlineMDHighlightingPattern<InlineMarkup::bold>;
template class InlineMDHighlightingPattern<InlineMarkup::italic>;
template class InlineMDHighlightingPattern<InlineMarkup::strikethrough>;
template class InlineMDHighlightingPattern<InlineMarkup::code>;

// Same shape as the table's expressions, but separate because the color is chosen per instance. No
// white space is needed outside the markers: in "a::b::c" the "b" is marked.
MarkMDHighlightingPattern::MarkMDHighlightingPattern(
    QColor color, TextFormatCustomization content, TextFormatCustomization markup)
    : WrappingMDHighlightingPattern(QStringLiteral(R"re((?<!\\)(?<!:)(::)((?!:)(?!\s).+?)(?<!\s)(?<!\\)(::)(?!:))re"),
        QStringLiteral("::"), std::move(content), std::move(markup))
    , m_color(std::move(color))
{ }

TextFormatPointer MarkMDHighlightingPattern::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->backgroundColor = m_color;
    // The text color is black whatever background was passed in; only the content customization
    // can change it.
    format->color = QColor(Qt::black);
    return customizedContent(std::move(format));
}

// Group 1 takes the opening fence, the line break and any white space after it, including the
// first line's indentation. In "```cpp\n  int a;\n```" the groups are "```cpp\n  ", "int a;" and
// "\n```". The content part first runs up to the closing backticks, then gives back the line break
// that group 3 requires. The marker passed to the base goes unused, since transform is overridden.
CodeBlockMDHighlightingPattern::CodeBlockMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : WrappingMDHighlightingPattern(QStringLiteral(R"re((?<!\\)(```\w*\n\s*)(.[^`]+)(\s*(?<!\\)\n```))re"),
        QStringLiteral("```"), std::move(content), std::move(markup))
{ }

TextFormatPointer CodeBlockMDHighlightingPattern::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->color = TextColors::systemGray();
    format->lineSpacing = FontSize::characters(0.8);
    format->isMonospaced = true;
    format->attributesToRemove = {TextAttributeKey::Font, TextAttributeKey::Link};
    // Box values set by the customization are overwritten by the lines that follow. The alpha
    // there is qRound(25.5), that is 26 of 255.
    format = customizedContent(std::move(format));
    // The box is part of what a code block is: set after the host's customization.
    format->roundedBackgroundColor = QColor(0, 0, 0, qRound(0.1 * 255));
    format->roundedBackgroundPaddingX = FontSize::points(8);
    format->roundedBackgroundPaddingY = FontSize::points(8);
    return format;
}

// Replaces the inherited markup format, so that the fences are monospaced like the code and get
// paddings of their own.
TextFormatPointer CodeBlockMDHighlightingPattern::markupFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->isMonospaced = true;
    format->color = TextColors::tertiaryLabel();
    format->topPadding = FontSize::characters(0.2);
    format->bottomPadding = FontSize::characters(0.3);
    return customizedMarkup(std::move(format));
}

// The line breaks are required by the expression: "int a;" becomes "```\nint a;\n```", which it
// matches, whereas fences on the same line as the text would not form a block.
QString CodeBlockMDHighlightingPattern::transform(const QString &text) const
{
    return QStringLiteral("```\n") + text + QStringLiteral("\n```");
}

// In "## Plan" the markup is "## " and the content "Plan". Six signs do not match, because a space
// must follow at most five, and neither does "# " with nothing after it.
HeaderMDHighlightingPattern::HeaderMDHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : m_pattern(QStringLiteral(R"re(^(#{1,5}\ )(.+))re"))
    , m_options(lineOptions)
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markup);
}

TextFormatPointer HeaderMDHighlightingPattern::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->isBold = true;
    format->sizeRate = 1.2;
    format->attributesToRemove = {TextAttributeKey::Font, TextAttributeKey::Link};
    return customizedContent(std::move(format));
}

TextFormatPointer HeaderMDHighlightingPattern::markupFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    // Equal to the content's rate, so the number signs and the title keep one size; change both
    // together.
    format->sizeRate = 1.2;
    format->color = TextColors::tertiaryLabel();
    format->isMonospaced = true;
    return customizedMarkup(std::move(format));
}

// Only the single-sign prefix is recognized: "# Plan" becomes "Plan" and "Plan" becomes "# Plan",
// but "## Plan" becomes "# ## Plan".
QString HeaderMDHighlightingPattern::transform(const QString &line, qsizetype) const
{
    const QString prefix = QStringLiteral("# ");
    if (line.startsWith(prefix))
        return line.mid(prefix.size());
    return prefix + line;
}

// The lazy group is stretched to the end of the line by $. Unlike a header, a quote may be empty:
// "> " alone matches with empty content.
QuoteMDHighlightingPattern::QuoteMDHighlightingPattern(TextFormatCustomization content, TextFormatCustomization markup)
    : m_pattern(QStringLiteral(R"re(^(\>\ )(.*?)$)re"))
    , m_options(lineOptions)
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markup);
}

TextFormatPointer QuoteMDHighlightingPattern::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->isItalic = true;
    format->color = TextColors::systemGray();
    // The first line already begins with the literal "> ", so it gets no padding, while wrapped
    // lines are moved in by that marker's width to line up with the text. markupFormat repeats the
    // four paddings because marker and content share a paragraph; keep them equal.
    format->leftPadding = FontSize::text(QStringLiteral("> "));
    format->firstLineLeftPadding = FontSize::characters(0);
    format->topPadding = FontSize::characters(1);
    format->bottomPadding = FontSize::characters(2);
    format->attributesToRemove = {TextAttributeKey::Font, TextAttributeKey::Link};
    return customizedContent(std::move(format));
}

TextFormatPointer QuoteMDHighlightingPattern::markupFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->isMonospaced = true;
    format->color = TextColors::tertiaryLabel();
    format->leftPadding = FontSize::text(QStringLiteral("> "));
    format->firstLineLeftPadding = FontSize::characters(0);
    format->topPadding = FontSize::characters(1);
    format->bottomPadding = FontSize::characters(2);
    return customizedMarkup(std::move(format));
}

QString QuoteMDHighlightingPattern::transform(const QString &line, qsizetype) const
{
    return QStringLiteral("> ") + line;
}

// Takes the expression from MarkdownLinkPattern, so whatever is highlighted as a link can also be
// parsed by the extractor below.
LinkMDHighlightingPattern::LinkMDHighlightingPattern(TextFormatCustomization content, TextFormatCustomization markup)
    : m_pattern(MarkdownLinkPattern::pattern())
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markup);
}

TextFormatPointer LinkMDHighlightingPattern::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->isLink = true;
    format->attributesToRemove = {TextAttributeKey::Link};
    // Needs the whole "[title](target)" stretch, as a title alone has no match and gives nullopt.
    // If the text holds several links, the first one counts. Nothing is captured, so the format
    // may outlive the pattern.
    format->extractLinkFromText = [](const QString &text) -> std::optional<QString> {
        const QList<MarkdownLinkPatternMatch> matches = Pattern::extract<MarkdownLinkPattern>(text);
        if (matches.isEmpty())
            return std::nullopt;
        return matches.first().link;
    };
    return customizedContent(std::move(format));
}

URLHighlightingPattern::URLHighlightingPattern()
    : m_pattern(QStringLiteral(R"re(\w+://[^\n\ ]+)re"))
{ }

TextFormatPointer URLHighlightingPattern::contentFormat(const QString &) const
{
    TextFormatPointer format = newFormat();
    format->isLink = true;
    return format;
}

IndentionHighlightingPattern::IndentionHighlightingPattern(
    TextFormatCustomization content, TextFormatCustomization markup)
    : m_pattern(QStringLiteral(R"re(^\s+)re"))
    , m_options(lineOptions)
{
    customizeContentFormatting = std::move(content);
    customizeMarkupFormatting = std::move(markup);
}

// The white space stays in the text and moves the first line by itself, hence zero padding there.
// The following lines get its measured width: after four spaces they start four spaces in.
TextFormatPointer IndentionHighlightingPattern::contentFormat(const QString &string) const
{
    TextFormatPointer format = newFormat();
    format->leftPadding = FontSize::text(string);
    format->firstLineLeftPadding = FontSize::points(0);
    return customizedContent(std::move(format));
}

CustomHighlightingPattern::CustomHighlightingPattern(QString pattern, TextFormatPointer format)
    : m_pattern(std::move(pattern))
    , m_format(std::move(format))
{ }

// Every match shares this one object with whoever passed it in, so a change made through format()
// shows in all of them.
TextFormatPointer CustomHighlightingPattern::contentFormat(const QString &) const
{
    return m_format;
}

// In "[Qt](a/b)" group 2 is "Qt" and group 4 is "a/b"; group 1 would include the brackets. A group
// without text becomes an empty string, so renumbering the expression's groups would go unnoticed
// here.
MarkdownLinkPatternMatch::MarkdownLinkPatternMatch(const PatternMatchGroups &groups)
    : title(groups.value(2).text.value_or(QString()))
    , link(groups.value(4).text.value_or(QString()))
{ }
