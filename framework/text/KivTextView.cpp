#include "framework/text/KivTextView.h"

#include "framework/text/KeepingIndention.h"
#include "framework/text/PasteboardDataReceiver.h"
#include "framework/text/TextAttachmentPattern.h"
#include "framework/text/TextUndoStack.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// What the highlighting gave one paragraph: its runs (positions relative to the paragraph)
// and its style. Kept beside the paragraph, so that it moves with it through edits.
class BlockHighlight : public QTextBlockUserData
{
public:
    QList<AttributeRuns::Run> runs;
    std::optional<ParagraphStyle> paragraph;
};

QString plainText(QString raw)
{
    // The document separates paragraphs with U+2029; the text as typed has line feeds.
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

// How hidden markup is drawn: the smallest font that still lays out, each character taking 1%
// of its advance (0% reads as the default spacing).
constexpr double hiddenPointSize = 0.5;
constexpr double hiddenLetterSpacing = 1;

bool isBlank(const QTextBlock &block)
{
    const QString text = block.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

bool overlaps(TextRange a, TextRange b)
{
    const qsizetype aEnd = a.location + a.length;
    const qsizetype bEnd = b.location + b.length;
    return a.location < bEnd && b.location < aEnd;
}

} // namespace

KivPlaceholderLabel::KivPlaceholderLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // Whatever the host puts here is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = this->palette();
    // The label stands on the view's base colour, where Qt draws with the Text role.
    palette.setColor(QPalette::WindowText, TextColors::tertiaryLabel());
    palette.setColor(QPalette::Text, TextColors::tertiaryLabel());
    setPalette(palette);
}

struct KivTextView::Private
{
    KivTextView *q = nullptr;
    MarkupMode markupMode = MarkupMode::KeepMarkup;
    Indent indent = Indent::tabs();
    QPointer<PasteboardDataReceiverController> pasteboardDataReceiverController;
    mutable std::optional<QColor> basicTextColor;
    QList<std::shared_ptr<TextAttachmentPattern>> textAttachmentPatterns;
    QList<std::shared_ptr<KeepingIndention>> keepingIndentions;
    bool enableCompletions = false;
    QPointer<QLabel> placeholderLabel;
    bool showLineNumbers = false;
    QFont basicFont;
    QFont basicMonospacedFont;
    HighlightingList highlightingPatterns;
    std::optional<ParagraphStyle> paragraphStyle;
    bool isUpdatingFormatting = false;
    bool keepIndention = false;
    bool isUpdatingColors = false;
    bool canUpdateColors = true;
    bool isAutomaticReplacementsDisabled = true;
    bool isFirstResponder = false;
    std::optional<QColor> selectedBackground;
    std::optional<QColor> selectedForeground;

    // The text as typed, kept in step with the document.
    QString text;
    TextUndoStack undoStack;
    // Set while the view changes formats (no text changes then) ...
    bool applyingFormats = false;
    // ... while it applies a step of its history ...
    bool applyingUndo = false;
    // ... and while it replaces the whole text.
    bool resetting = false;
    // The span the document reported changed since the last handled change (new positions).
    qsizetype reportedFrom = -1;
    qsizetype reportedTo = -1;
    // The whole ranges of the multi-line stretches of the last run.
    QList<TextRange> multilineSpans;
    HighlightingStatistics statistics;

    void documentChanged();
    void highlightAfterEdit(const TextEdit &edit, TextRange reported);
    using MultilineRanges = QHash<const Highlighting *, QList<HighlightingPatternRanges>>;
    void highlightBlocks(int firstBlock, int lastBlock, bool whole, const MultilineRanges &multiline);
    QHash<const Highlighting *, QList<HighlightingPatternRanges>> multilineRanges() const;
    static QList<TextRange> spansOf(const QHash<const Highlighting *, QList<HighlightingPatternRanges>> &ranges);
    TextRange blockSpan(int firstBlock, int lastBlock) const;
    void replaceText(qsizetype position, qsizetype length, const QString &replacement);
    void highlightingSettingChanged();
    void placePlaceholder();
};

KivTextView::KivTextView(QWidget *parent)
    : QTextEdit(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    // Pastes and drops arrive as plain text: nothing from outside is read as markup.
    setAcceptRichText(false);
    d->basicMonospacedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    d->basicMonospacedFont.setPointSizeF(13);
    // The document keeps no history of its own: formats would become steps of it.
    document()->setUndoRedoEnabled(false);
    d->text = plainText(document()->toRawText());
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        if (d->applyingFormats)
            return;
        d->reportedFrom = d->reportedFrom < 0 ? from : qMin<qsizetype>(d->reportedFrom, from);
        d->reportedTo = qMax<qsizetype>(d->reportedTo, from + added);
    });
    // Handled once an edit is complete and laid out, so that block formats can be changed.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { d->documentChanged(); });
    setBasicFont(font());
}

KivTextView::~KivTextView() = default;

QString KivTextView::text() const
{
    return d->text;
}

void KivTextView::setText(const QString &text)
{
    d->resetting = true;
    document()->setPlainText(text);
    d->resetting = false;
    d->text = plainText(document()->toRawText());
    d->reportedFrom = d->reportedTo = -1;
    d->undoStack.clear();
    d->multilineSpans.clear();
    updateColors();
    // A text just set is the saved state of the document.
    document()->setModified(false);
    updatePlaceholderVisibility();
}

void KivTextView::Private::documentChanged()
{
    if (applyingFormats || resetting)
        return;
    const QString changed = plainText(q->document()->toRawText());
    const TextRange reported {reportedFrom, qMax<qsizetype>(0, reportedTo - reportedFrom)};
    reportedFrom = reportedTo = -1;
    if (changed == text) {
        q->updatePlaceholderVisibility();
        return;
    }
    // The change is worked out from the texts themselves; the document's report only says
    // where it began, which settles where a character typed into a run of equal ones went.
    const qsizetype shorter = qMin(text.size(), changed.size());
    qsizetype prefix = 0;
    while (prefix < shorter && text.at(prefix) == changed.at(prefix))
        ++prefix;
    if (reported.location >= 0 && reported.location < prefix)
        prefix = reported.location;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && text.at(text.size() - 1 - suffix) == changed.at(changed.size() - 1 - suffix))
        ++suffix;
    const TextEdit edit {
        prefix, text.mid(prefix, text.size() - suffix - prefix), changed.mid(prefix, changed.size() - suffix - prefix)};
    if (!applyingUndo)
        undoStack.record(edit);
    text = changed;
    highlightAfterEdit(edit, reported);
    q->updatePlaceholderVisibility();
    Q_EMIT q->textDidChange();
}

QHash<const Highlighting *, QList<HighlightingPatternRanges>> KivTextView::Private::multilineRanges() const
{
    QHash<const Highlighting *, QList<HighlightingPatternRanges>> result;
    for (const std::shared_ptr<const Highlighting> &highlighting : highlightingPatterns) {
        if (highlighting && highlighting->isMultiline())
            result.insert(highlighting.get(), highlighting->ranges(text));
    }
    return result;
}

QList<TextRange> KivTextView::Private::spansOf(
    const QHash<const Highlighting *, QList<HighlightingPatternRanges>> &ranges)
{
    QList<TextRange> spans;
    for (const QList<HighlightingPatternRanges> &list : ranges) {
        for (const HighlightingPatternRanges &range : list)
            spans.append(range.range);
    }
    std::sort(spans.begin(), spans.end(), [](TextRange a, TextRange b) {
        return a.location != b.location ? a.location < b.location : a.length < b.length;
    });
    return spans;
}

TextRange KivTextView::Private::blockSpan(int firstBlock, int lastBlock) const
{
    const QTextBlock first = q->document()->findBlockByNumber(firstBlock);
    const QTextBlock last = q->document()->findBlockByNumber(lastBlock);
    const qsizetype start = first.position();
    const qsizetype end = qMin<qsizetype>(last.position() + last.length(), text.size());
    return TextRange {start, qMax<qsizetype>(0, end - start)};
}

void KivTextView::Private::highlightAfterEdit(const TextEdit &edit, TextRange reported)
{
    if (isUpdatingColors || !canUpdateColors)
        return;
    QTextDocument *document = q->document();
    const qsizetype delta = edit.inserted.size() - edit.removed.size();
    // The multi-line stretches of the last run, moved along with the edit.
    QList<TextRange> before;
    for (const TextRange &span : std::as_const(multilineSpans)) {
        const qsizetype end = span.location + span.length;
        if (end <= edit.position) {
            before.append(span);
        } else if (span.location >= edit.position + edit.removed.size()) {
            before.append(TextRange {span.location + delta, span.length});
        } else {
            const qsizetype start = qMin(span.location, edit.position);
            const qsizetype newEnd = qMax(end + delta, edit.position + edit.inserted.size());
            before.append(TextRange {start, newEnd - start});
        }
    }
    const MultilineRanges multiline = multilineRanges();
    const QList<TextRange> after = spansOf(multiline);

    qsizetype start = edit.position;
    qsizetype end = edit.position + edit.inserted.size();
    if (reported.location >= 0) {
        start = qMin(start, reported.location);
        end = qMax(end, reported.location + reported.length);
    }
    // Stretches that appeared, vanished or moved their ends: the edit changed their pairing.
    for (const TextRange &span : before) {
        if (!after.contains(span)) {
            start = qMin(start, span.location);
            end = qMax(end, span.location + span.length);
        }
    }
    for (const TextRange &span : after) {
        if (!before.contains(span)) {
            start = qMin(start, span.location);
            end = qMax(end, span.location + span.length);
        }
    }
    start = qBound<qsizetype>(0, start, text.size());
    end = qBound<qsizetype>(start, end, text.size());
    int firstBlock = document->findBlock(int(start)).blockNumber();
    int lastBlock = document->findBlock(int(end)).blockNumber();
    if (lastBlock < 0)
        lastBlock = document->blockCount() - 1;
    const int lastNumber = document->blockCount() - 1;
    for (;;) {
        const int wasFirst = firstBlock;
        const int wasLast = lastBlock;
        // A stretch may begin on a blank line and run on over the following ones.
        while (firstBlock > 0 && isBlank(document->findBlockByNumber(firstBlock - 1)))
            --firstBlock;
        while (lastBlock < lastNumber && isBlank(document->findBlockByNumber(lastBlock)))
            ++lastBlock;
        // The whole of every multi-line stretch that reaches into the paragraphs.
        TextRange span = blockSpan(firstBlock, lastBlock);
        if (span.length == 0)
            span.length = 1;
        const QList<TextRange> *both[] = {&before, &after};
        for (const QList<TextRange> *spans : both) {
            for (const TextRange &multiline : *spans) {
                if (!overlaps(multiline, span))
                    continue;
                firstBlock = qMin(firstBlock, document->findBlock(int(multiline.location)).blockNumber());
                const QTextBlock endBlock
                    = document->findBlock(int(qMin(multiline.location + multiline.length, text.size())));
                lastBlock = qMax(lastBlock, endBlock.isValid() ? endBlock.blockNumber() : lastNumber);
            }
        }
        if (firstBlock == wasFirst && lastBlock == wasLast)
            break;
    }
    isUpdatingColors = true;
    highlightBlocks(firstBlock, lastBlock, false, multiline);
    isUpdatingColors = false;
}

void KivTextView::Private::highlightBlocks(int firstBlock, int lastBlock, bool whole, const MultilineRanges &multiline)
{
    QTextDocument *document = q->document();
    const AttributedStringBuilder builder(
        q->basicTextColor(), basicFont, basicMonospacedFont, paragraphStyle, highlightingPatterns, markupMode, q);
    const TextRange extent = blockSpan(firstBlock, lastBlock);
    const qsizetype extentEnd = extent.location + extent.length;
    AttributeRuns runs(extent, builder.initialAttributes());
    builder.buildAttributes(
        text,
        [&runs, &builder](const HighlightingPatternRanges &ranges, const TextAttributes &content,
            const TextAttributes &markup, const QList<TextAttributeKey> &keysToRemove) {
            AttributedStringBuilder::applyStretch(runs, builder.markupMode(), ranges, content, markup, keysToRemove);
        },
        [&](const Highlighting &highlighting) {
            const auto found = multiline.constFind(&highlighting);
            if (found == multiline.cend())
                return highlighting.ranges(text, extent);
            QList<HighlightingPatternRanges> inside;
            for (const HighlightingPatternRanges &ranges : *found) {
                if (overlaps(ranges.range, extent)
                    || (ranges.range.length == 0 && ranges.range.location >= extent.location
                        && ranges.range.location < extentEnd))
                    inside.append(ranges);
            }
            return inside;
        });
    multilineSpans = spansOf(multiline);

    // Paragraph styles first: changing a block format lays the block out again, and the
    // layout's formats set afterwards must be the ones it keeps.
    struct Formats
    {
        QTextBlock block;
        QList<QTextLayout::FormatRange> ranges;
    };
    QList<Formats> formats;
    QList<std::pair<int, QTextBlockFormat>> blockFormats;
    QTextBlock block = document->findBlockByNumber(firstBlock);
    for (int number = firstBlock; number <= lastBlock && block.isValid(); ++number, block = block.next()) {
        const qsizetype position = block.position();
        const qsizetype length = block.length() - 1;
        auto *highlight = new BlockHighlight;
        Formats blockRanges {block, {}};
        // The line feed after the paragraph keeps its attributes too (they are asked for), but
        // the layout draws only the paragraph's own characters.
        const qsizetype withSeparator = qMin<qsizetype>(block.length(), text.size() - position);
        for (const AttributeRuns::Run &run : runs.runs(TextRange {position, withSeparator})) {
            highlight->runs.append(
                AttributeRuns::Run {TextRange {run.range.location - position, run.range.length}, run.attributes});
            if (run.range.location >= position + length)
                continue;
            QTextLayout::FormatRange range;
            range.start = int(run.range.location - position);
            range.length = int(qMin(run.range.length, position + length - run.range.location));
            range.format = run.attributes.character;
            if (markupMode == MarkupMode::Hide && run.attributes.isMarkup() && run.attributes.canBeHidden()) {
                // Out of sight, still in the text: no colour, next to no advance, and a line
                // holding nothing else (a code fence) next to no height.
                range.format.setForeground(QColor(Qt::transparent));
                range.format.setFontPointSize(hiddenPointSize);
                range.format.setFontLetterSpacingType(QFont::PercentageSpacing);
                range.format.setFontLetterSpacing(hiddenLetterSpacing);
            }
            blockRanges.ranges.append(range);
        }
        // A paragraph takes the style of its first character (its line feed when it is empty).
        highlight->paragraph = position < text.size() ? runs.at(position).paragraph : paragraphStyle;
        for (AttributeRuns::Run &run : highlight->runs)
            run.attributes.paragraph = highlight->paragraph;
        const QTextBlockFormat blockFormat
            = highlight->paragraph ? highlight->paragraph->blockFormat() : QTextBlockFormat();
        if (block.blockFormat() != blockFormat)
            blockFormats.append({number, blockFormat});
        block.setUserData(highlight);
        formats.append(blockRanges);
    }
    applyingFormats = true;
    // Formats are no change of the text: the document stays as modified as it was.
    const bool wasModified = document->isModified();
    if (!blockFormats.isEmpty()) {
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        for (const auto &[number, blockFormat] : std::as_const(blockFormats)) {
            cursor.setPosition(document->findBlockByNumber(number).position());
            cursor.setBlockFormat(blockFormat);
        }
        cursor.endEditBlock();
    }
    for (const Formats &blockRanges : std::as_const(formats))
        blockRanges.block.layout()->setFormats(blockRanges.ranges);
    const QTextBlock first = document->findBlockByNumber(firstBlock);
    const QTextBlock last = document->findBlockByNumber(lastBlock);
    document->markContentsDirty(first.position(), last.position() + last.length() - first.position());
    if (document->isModified() != wasModified)
        document->setModified(wasModified);
    applyingFormats = false;

    ++statistics.runs;
    if (whole)
        ++statistics.wholeRuns;
    statistics.lastFirstBlock = firstBlock;
    statistics.lastBlockCount = lastBlock - firstBlock + 1;
    q->viewport()->update();
}

void KivTextView::updateColors()
{
    if (d->isUpdatingColors || !d->canUpdateColors)
        return;
    d->isUpdatingColors = true;
    d->highlightBlocks(0, document()->blockCount() - 1, true, d->multilineRanges());
    d->isUpdatingColors = false;
}

void KivTextView::Private::highlightingSettingChanged()
{
    if (!isUpdatingFormatting)
        q->updateColors();
}

KivTextView::HighlightingStatistics KivTextView::highlightingStatistics() const
{
    return d->statistics;
}

TextAttributes KivTextView::attributesAt(qsizetype position) const
{
    const QTextBlock block = document()->findBlock(int(position));
    const auto *highlight = dynamic_cast<const BlockHighlight *>(block.userData());
    if (!highlight)
        return {};
    const qsizetype offset = position - block.position();
    for (const AttributeRuns::Run &run : highlight->runs) {
        if (offset >= run.range.location && offset < run.range.location + run.range.length)
            return run.attributes;
    }
    return {};
}

std::optional<ParagraphStyle> KivTextView::paragraphStyleAt(qsizetype position) const
{
    const QTextBlock block = document()->findBlock(int(position));
    const auto *highlight = dynamic_cast<const BlockHighlight *>(block.userData());
    return highlight ? highlight->paragraph : std::nullopt;
}

QTextCharFormat KivTextView::drawnFormatAt(qsizetype position) const
{
    const QTextBlock block = document()->findBlock(int(position));
    if (!block.isValid())
        return {};
    const qsizetype offset = position - block.position();
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length)
            return range.format;
    }
    return {};
}

KivTextView::MarkupMode KivTextView::markupMode() const
{
    return d->markupMode;
}

void KivTextView::setMarkupMode(MarkupMode mode)
{
    d->markupMode = mode;
}

KivTextView::Indent KivTextView::indent() const
{
    return d->indent;
}

void KivTextView::setIndent(Indent indent)
{
    d->indent = indent;
}

QColor KivTextView::basicTextColor() const
{
    if (!d->basicTextColor) {
        const QColor color = textColor();
        d->basicTextColor = color.isValid() ? color : palette().color(QPalette::Text);
    }
    return *d->basicTextColor;
}

void KivTextView::setBasicTextColor(const QColor &color)
{
    d->basicTextColor = color;
}

QFont KivTextView::basicFont() const
{
    return d->basicFont;
}

void KivTextView::setBasicFont(const QFont &font)
{
    d->basicFont = font;
    setFont(font);
    if (d->placeholderLabel)
        d->placeholderLabel->setFont(font);
    Q_EMIT basicFontChanged();
    updateColors();
}

QFont KivTextView::basicMonospacedFont() const
{
    return d->basicMonospacedFont;
}

void KivTextView::setBasicMonospacedFont(const QFont &font)
{
    d->basicMonospacedFont = font;
    Q_EMIT basicMonospacedFontChanged();
    d->highlightingSettingChanged();
}

std::optional<ParagraphStyle> KivTextView::paragraphStyle() const
{
    return d->paragraphStyle;
}

void KivTextView::setParagraphStyle(const std::optional<ParagraphStyle> &style)
{
    d->paragraphStyle = style;
    d->highlightingSettingChanged();
}

const HighlightingList &KivTextView::highlightingPatterns() const
{
    return d->highlightingPatterns;
}

void KivTextView::setHighlightingPatterns(const HighlightingList &patterns)
{
    d->highlightingPatterns = patterns;
    d->highlightingSettingChanged();
}

void KivTextView::addHighlightingPattern(std::shared_ptr<const Highlighting> pattern)
{
    d->highlightingPatterns.append(std::move(pattern));
    d->highlightingSettingChanged();
}

void KivTextView::clearHighlightingPatterns()
{
    d->highlightingPatterns.clear();
    d->highlightingSettingChanged();
}

void KivTextView::beginUpdatingFormatting()
{
    d->isUpdatingFormatting = true;
}

void KivTextView::endUpdatingFormatting()
{
    d->isUpdatingFormatting = false;
    updateColors();
}

bool KivTextView::isUpdatingFormatting() const
{
    return d->isUpdatingFormatting;
}

bool KivTextView::canUpdateColors() const
{
    return d->canUpdateColors;
}

void KivTextView::setCanUpdateColors(bool can)
{
    d->canUpdateColors = can;
}

const QList<std::shared_ptr<TextAttachmentPattern>> &KivTextView::textAttachmentPatterns() const
{
    return d->textAttachmentPatterns;
}

void KivTextView::addTextAttachmentPattern(std::shared_ptr<TextAttachmentPattern> pattern)
{
    d->textAttachmentPatterns.append(std::move(pattern));
}

void KivTextView::clearTextAttachmentPatterns()
{
    d->textAttachmentPatterns.clear();
}

const QList<std::shared_ptr<KeepingIndention>> &KivTextView::keepingIndentions() const
{
    return d->keepingIndentions;
}

void KivTextView::setKeepingIndentions(const QList<std::shared_ptr<KeepingIndention>> &rules)
{
    d->keepingIndentions = rules;
}

bool KivTextView::keepIndention() const
{
    return d->keepIndention;
}

void KivTextView::setKeepIndention(bool keep)
{
    d->keepIndention = keep;
}

bool KivTextView::enableCompletions() const
{
    return d->enableCompletions;
}

void KivTextView::setEnableCompletions(bool enable)
{
    d->enableCompletions = enable;
}

bool KivTextView::showLineNumbers() const
{
    return d->showLineNumbers;
}

void KivTextView::setShowLineNumbers(bool show)
{
    d->showLineNumbers = show;
}

bool KivTextView::isAutomaticReplacementsDisabled() const
{
    return d->isAutomaticReplacementsDisabled;
}

void KivTextView::setAutomaticReplacementsDisabled(bool disabled)
{
    d->isAutomaticReplacementsDisabled = disabled;
}

PasteboardDataReceiverController *KivTextView::pasteboardDataReceiverController() const
{
    return d->pasteboardDataReceiverController;
}

void KivTextView::setPasteboardDataReceiverController(PasteboardDataReceiverController *controller)
{
    d->pasteboardDataReceiverController = controller;
}

QStringList KivTextView::readablePasteboardTypes() const
{
    QStringList types {QStringLiteral("text/plain")};
    if (d->pasteboardDataReceiverController) {
        for (const QString &type : d->pasteboardDataReceiverController->pasteboardTypes()) {
            if (!types.contains(type))
                types.append(type);
        }
    }
    return types;
}

void KivTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    if (d->pasteboardDataReceiverController && d->pasteboardDataReceiverController->receive(*source, *this))
        return;
    if (source->hasText())
        textCursor().insertText(source->text());
}

QMimeData *KivTextView::createMimeDataFromSelection() const
{
    auto *data = new QMimeData;
    data->setText(selectedText());
    return data;
}

QLabel *KivTextView::placeholderLabel() const
{
    return d->placeholderLabel;
}

void KivTextView::setPlaceholderLabel(QLabel *label)
{
    if (d->placeholderLabel && d->placeholderLabel != label && d->placeholderLabel->parent() == viewport())
        d->placeholderLabel->deleteLater();
    d->placeholderLabel = label;
    if (label) {
        label->setParent(viewport());
        label->setFont(d->basicFont);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        d->placePlaceholder();
    }
    updatePlaceholderVisibility();
}

void KivTextView::Private::placePlaceholder()
{
    if (!placeholderLabel)
        return;
    const int margin = int(q->document()->documentMargin());
    placeholderLabel->move(margin, margin);
    placeholderLabel->resize(qMax(0, q->viewport()->width() - 2 * margin), placeholderLabel->sizeHint().height());
}

bool KivTextView::shouldPlaceholderBeHidden() const
{
    return !d->text.isEmpty() || !isEditable();
}

void KivTextView::updatePlaceholderVisibility()
{
    if (d->placeholderLabel)
        d->placeholderLabel->setVisible(!shouldPlaceholderBeHidden());
}

bool KivTextView::isEditable() const
{
    return !isReadOnly();
}

void KivTextView::setEditable(bool editable)
{
    setReadOnly(!editable);
    updatePlaceholderVisibility();
}

bool KivTextView::isFirstResponder() const
{
    return d->isFirstResponder;
}

QString KivTextView::selectedText() const
{
    return plainText(textCursor().selectedText());
}

std::optional<QColor> KivTextView::selectedTextBackgroundColor() const
{
    return d->selectedBackground;
}

void KivTextView::setSelectedTextBackgroundColor(const std::optional<QColor> &color)
{
    d->selectedBackground = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Highlight, color.value_or(QApplication::palette(this).color(QPalette::Highlight)));
    setPalette(palette);
    Q_EMIT selectedTextColorsChanged();
}

std::optional<QColor> KivTextView::selectedTextForegroundColor() const
{
    return d->selectedForeground;
}

void KivTextView::setSelectedTextForegroundColor(const std::optional<QColor> &color)
{
    d->selectedForeground = color;
    QPalette palette = this->palette();
    palette.setColor(
        QPalette::HighlightedText, color.value_or(QApplication::palette(this).color(QPalette::HighlightedText)));
    setPalette(palette);
    Q_EMIT selectedTextColorsChanged();
}

bool KivTextView::canUndo() const
{
    return d->undoStack.canUndo();
}

bool KivTextView::canRedo() const
{
    return d->undoStack.canRedo();
}

void KivTextView::Private::replaceText(qsizetype position, qsizetype length, const QString &replacement)
{
    QTextCursor cursor(q->document());
    cursor.beginEditBlock();
    cursor.setPosition(int(position));
    cursor.setPosition(int(position + length), QTextCursor::KeepAnchor);
    if (replacement.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(replacement);
    cursor.endEditBlock();
    q->setTextCursor(cursor);
}

void KivTextView::undo()
{
    const std::optional<TextEdit> edit = d->undoStack.undo();
    if (!edit) {
        QApplication::beep();
        return;
    }
    d->applyingUndo = true;
    d->replaceText(edit->position, edit->inserted.size(), edit->removed);
    d->applyingUndo = false;
}

void KivTextView::redo()
{
    const std::optional<TextEdit> edit = d->undoStack.redo();
    if (!edit) {
        QApplication::beep();
        return;
    }
    d->applyingUndo = true;
    d->replaceText(edit->position, edit->removed.size(), edit->inserted);
    d->applyingUndo = false;
}

void KivTextView::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Undo) {
        if (!isReadOnly())
            undo();
        event->accept();
        return;
    }
    if (event == QKeySequence::Redo) {
        if (!isReadOnly())
            redo();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)
        && !isReadOnly()) {
        // A line break inside a paragraph would read back as a character the user never saw.
        textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void KivTextView::focusInEvent(QFocusEvent *event)
{
    if (!d->isFirstResponder) {
        d->isFirstResponder = true;
        Q_EMIT firstResponderChanged(true);
    }
    QTextEdit::focusInEvent(event);
}

void KivTextView::focusOutEvent(QFocusEvent *event)
{
    if (d->isFirstResponder) {
        d->isFirstResponder = false;
        Q_EMIT firstResponderChanged(false);
    }
    QTextEdit::focusOutEvent(event);
}

void KivTextView::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!menu)
        return;
    if (!isReadOnly()) {
        QAction *first = menu->actions().value(0);
        QAction *undoAction = new QAction(tr("&Undo"), menu.get());
        undoAction->setShortcut(QKeySequence::Undo);
        undoAction->setEnabled(canUndo());
        connect(undoAction, &QAction::triggered, this, &KivTextView::undo);
        QAction *redoAction = new QAction(tr("&Redo"), menu.get());
        redoAction->setShortcut(QKeySequence::Redo);
        redoAction->setEnabled(canRedo());
        connect(redoAction, &QAction::triggered, this, &KivTextView::redo);
        menu->insertAction(first, undoAction);
        menu->insertAction(first, redoAction);
        if (first)
            menu->insertSeparator(first);
    }
    menu->exec(event->globalPos());
}

void KivTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    d->placePlaceholder();
}

void KivTextView::paintEvent(QPaintEvent *event)
{
    // Rounded boxes (code blocks) go under the text: one box per stretch, as wide as its lines.
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QRectF visible = QRectF(event->rect()).translated(-offset);
    QRectF box;
    QColor boxColor;
    double paddingX = 0;
    double paddingY = 0;
    const auto drawBox = [&] {
        if (box.isNull())
            return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(boxColor);
        painter.drawRoundedRect(box.adjusted(-paddingX, -paddingY, paddingX, paddingY).translated(offset), 4, 4);
        box = QRectF();
    };
    const auto hasBox = [](const QTextBlock &block) {
        const auto *highlight = dynamic_cast<const BlockHighlight *>(block.userData());
        if (!highlight)
            return false;
        return std::any_of(highlight->runs.cbegin(), highlight->runs.cend(), [](const AttributeRuns::Run &run) {
            const std::optional<QColor> color = run.attributes.roundedBackgroundColor();
            return color && color->alpha() > 0;
        });
    };
    QTextBlock start = cursorForPosition(event->rect().topLeft()).block();
    // A box that begins above the visible part is drawn from its own top.
    for (int steps = 0; steps < 1000 && start.previous().isValid() && hasBox(start.previous()); ++steps)
        start = start.previous();
    for (QTextBlock block = start; block.isValid(); block = block.next()) {
        const QRectF blockRect = layout->blockBoundingRect(block);
        if (blockRect.top() > visible.bottom() + 32)
            break;
        const auto *highlight = dynamic_cast<const BlockHighlight *>(block.userData());
        std::optional<QColor> color;
        if (highlight) {
            for (const AttributeRuns::Run &run : highlight->runs) {
                const std::optional<QColor> runColor = run.attributes.roundedBackgroundColor();
                if (runColor && runColor->alpha() > 0) {
                    color = runColor;
                    paddingX
                        = run.attributes.character.doubleProperty(TextAttributeProperty::RoundedBackgroundPaddingX);
                    paddingY
                        = run.attributes.character.doubleProperty(TextAttributeProperty::RoundedBackgroundPaddingY);
                    break;
                }
            }
        }
        if (!color) {
            drawBox();
            continue;
        }
        if (!box.isNull() && *color != boxColor)
            drawBox();
        boxColor = *color;
        const QTextLayout *textLayout = block.layout();
        QRectF lines;
        for (int i = 0; i < textLayout->lineCount(); ++i)
            lines |= textLayout->lineAt(i).naturalTextRect();
        lines.translate(blockRect.topLeft());
        if (lines.isNull())
            lines = QRectF(blockRect.left(), blockRect.top(), 1, blockRect.height());
        box = box.isNull() ? lines : (box | lines);
    }
    drawBox();
    painter.end();
    QTextEdit::paintEvent(event);
}
