/*
 * Builds the markdown pattern list and registers it with the text view on construction; links,
 * bare URLs and indention are not in it.
 */
#include "framework/text/MarkdownTextView.h"

#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"

MarkdownTextView::MarkdownTextView(QWidget *parent)
    : KivTextView(parent)
{
    for (const std::shared_ptr<const Highlighting> &pattern : markdownPatterns())
        addHighlightingPattern(pattern);
}

HighlightingList MarkdownTextView::markdownPatterns()
{
    // Each call makes new patterns, so views do not share them. Position decides overlaps: the
    // code block comes after bold and italic, so its format prevails over asterisks inside code.
    return {
        std::make_shared<ListElementMDHighlightingPattern>(),
        std::make_shared<NumericListElementMDHighlightingPattern>(),
        std::make_shared<ItalicMDHighlightingPattern>(),
        std::make_shared<QuoteMDHighlightingPattern>(),
        std::make_shared<BoldMDHighlightingPattern>(),
        std::make_shared<BoldItalicMDHighlightingPattern>(),
        std::make_shared<StrikethroughMDHighlightingPattern>(),
        std::make_shared<CodeMDHighlightingPattern>(),
        std::make_shared<CodeBlockMDHighlightingPattern>(),
        std::make_shared<HeaderMDHighlightingPattern>(),
        std::make_shared<MarkMDHighlightingPattern>(TextColors::systemYellow()),
    };
}
