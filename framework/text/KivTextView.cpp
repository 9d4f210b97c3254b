#include "framework/text/KivTextView.h"

#include "framework/foundation/Logging.h"
#include "framework/text/Completion.h"
#include "framework/text/KeepingIndention.h"
#include "framework/text/LineNumberRulerView.h"
#include "framework/text/MimeDataReceiver.h"
#include "framework/text/TextAttachmentPattern.h"
#include "framework/text/TextTransformer.h"
#include "framework/text/TextUndoStack.h"
#include "platform/UrlOpener.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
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
#include <QTextObjectInterface>
#include <QTimer>
#include <QVBoxLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <ctime>
#include <functional>
#include <utility>

namespace {

// The processor time the calling thread has used, in nanoseconds.
qint64 threadNanoseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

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

// A paragraph's direction as QTextBlock::textDirection() finds it: that of its first strong
// character, left to right without one.
Qt::LayoutDirection paragraphDirection(QStringView paragraph)
{
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        char32_t codePoint = paragraph.at(i).unicode();
        if (QChar::isHighSurrogate(codePoint) && i + 1 < paragraph.size() && paragraph.at(i + 1).isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(paragraph.at(i), paragraph.at(i + 1));
            ++i;
        }
        switch (QChar::direction(codePoint)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return Qt::LeftToRight;
}

bool isBlank(const QTextBlock &block)
{
    const QString text = block.text();
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The text as the document reads it back: a carriage return with its line feed, a carriage return
// alone and the other characters the document makes paragraph breaks of become line feeds. A
// long text's pieces are given so, each as it goes in, so that the view's records hold what the
// document does (and setting a long text never searches all of it for them).
QString withDocumentLineEnds(QString text)
{
    const auto breaksParagraphs = [](QChar c) {
        return c == QLatin1Char('\r') || c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
    };
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QChar::ParagraphSeparator) && !text.contains(QChar(0xFDD0))
        && !text.contains(QChar(0xFDD1)))
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : text) {
        if (breaksParagraphs(c))
            c = QLatin1Char('\n');
    }
    return text;
}

// Stretches in the order of the text (the shorter first where two start together).
bool spanOrder(TextRange a, TextRange b)
{
    return a.location != b.location ? a.location < b.location : a.length < b.length;
}

bool overlaps(TextRange a, TextRange b)
{
    const qsizetype aEnd = a.location + a.length;
    const qsizetype bEnd = b.location + b.length;
    return a.location < bEnd && b.location < aEnd;
}

// How many characters two texts share at their start and, of the rest, at their end.
std::pair<qsizetype, qsizetype> commonEnds(QStringView removed, QStringView inserted)
{
    const qsizetype shorter = qMin(removed.size(), inserted.size());
    qsizetype prefix = 0;
    while (prefix < shorter && removed.at(prefix) == inserted.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
        && removed.at(removed.size() - 1 - suffix) == inserted.at(inserted.size() - 1 - suffix))
        ++suffix;
    return {prefix, suffix};
}

// The part of a change that differs: equal characters at both ends left out.
TextEdit trimmed(qsizetype position, QString removed, QString inserted)
{
    const auto [prefix, suffix] = commonEnds(removed, inserted);
    if (prefix == 0 && suffix == 0)
        return TextEdit {position, std::move(removed), std::move(inserted)};
    return TextEdit {position + prefix, removed.sliced(prefix, removed.size() - prefix - suffix),
        inserted.sliced(prefix, inserted.size() - prefix - suffix)};
}

// Draws attachments through their cells. The document gives every attachment character the same
// format: the attachment is the one the view records at the character's position.
class AttachmentObjectHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    AttachmentObjectHandler(QObject *parent, std::function<TextAttachmentPointer(qsizetype)> attachmentAt)
        : QObject(parent)
        , m_attachmentAt(std::move(attachmentAt))
    { }

    QSizeF intrinsicSize(QTextDocument *, int position, const QTextFormat &) override
    {
        const TextAttachmentPointer attachment = m_attachmentAt(position);
        if (!attachment || !attachment->cell())
            return {};
        return attachment->cell()->cellSize();
    }

    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int position, const QTextFormat &) override
    {
        const TextAttachmentPointer attachment = m_attachmentAt(position);
        if (!attachment || !attachment->cell())
            return;
        painter->save();
        attachment->cell()->draw(*painter, rect);
        painter->restore();
    }

private:
    std::function<TextAttachmentPointer(qsizetype)> m_attachmentAt;
};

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
    QPointer<MimeDataReceiverController> mimeDataReceiverController;
    mutable std::optional<QColor> basicTextColor;
    TextAttachmentPatternList textAttachmentPatterns;
    QList<std::shared_ptr<SomeKeepingIndention>> keepingIndentions;
    bool enableCompletions = false;
    QPointer<QLabel> placeholderLabel;
    bool showLineNumbers = false;
    LineNumberRulerView *lineNumberView = nullptr;
    CompletionController completionController;
    QPointer<CompletionWindow> completionWindow;
    QString textBeforeCaret() const;
    void chooseCompletion();
    void closeCompletions();
    QPointer<QWidget> previewWindow;
    void placeLineNumbers();
    QFont basicFont;
    QFont basicMonospacedFont;
    HighlightingList highlightingPatterns;
    std::optional<ParagraphStyle> paragraphStyle;
    bool isUpdatingFormatting = false;
    bool keepIndention = false;
    bool isUpdatingColors = false;
    bool canUpdateColors = true;
    bool isAutomaticReplacementsDisabled = true;
    bool isFocused = false;
    std::optional<QColor> selectedBackground;
    std::optional<QColor> selectedForeground;

    // The text as laid out (attachments as U+FFFC), kept in step with the document ...
    QString text;
    // ... and the text as typed, every attachment turned back into its text, with where the
    // attachments stand in both.
    QString source;
    struct AttachmentSpan
    {
        qsizetype layoutPosition = 0;
        qsizetype sourcePosition = 0;
        qsizetype sourceLength = 0;
        TextAttachmentPointer attachment;
    };
    QList<AttachmentSpan> spans;
    // Set while matches are turned into attachments (the text as typed stays the same).
    bool converting = false;
    // The laid-out stretch changed since matches were last turned into attachments (none:
    // start < 0), and whether the next conversion searches the whole text (patterns changed).
    qsizetype dirtyStart = -1;
    qsizetype dirtyEnd = -1;
    bool convertWhole = false;
    // Operations under way that make one step of the history.
    int stepDepth = 0;
    // The laid-out stretch changed since the last handled contentsChanged (none: start < 0),
    // where it ends now and how much longer it grew.
    qsizetype pendingStart = -1;
    qsizetype pendingNewEnd = -1;
    qsizetype pendingDelta = 0;
    // The text as typed changed since the last handled contentsChanged.
    bool sourceChanged = false;
    std::function<void(const QUrl &)> linkOpener;
    // Set while a drag inside the view drops its own text.
    bool internalDrop = false;
    AttachmentObjectHandler *attachmentHandler = nullptr;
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
    // A long text is highlighted a slice of paragraphs at a time while the event loop runs,
    // between the two cursors (which move with edits); none pending while `backgroundFrom`
    // is null.
    static constexpr int wholePassBlocks = 2000;
    static constexpr int sliceBlocks = 400;
    // A slice of any kind of work (highlighting, attachments, layout) ends after this many
    // characters too, so that it takes about as long however long the text is: a longer text
    // takes more slices, never longer ones. Highlighting goes just ahead of the layout while the
    // layout makes its way through the text, so that a slice lays out only its own paragraphs
    // (once the layout is through, a changed format moves every paragraph after it).
    static constexpr qsizetype sliceCharacters = 12000;
    // The last paragraph of the slice from `first`, before `end`: at most `mostBlocks`
    // paragraphs and `sliceCharacters` characters, and at least one paragraph.
    int sliceLast(int first, int end, int mostBlocks) const;
    // Highlights one slice of the pending stretch and moves its start on.
    void highlightSlice(int first, int last, int end);
    QTextCursor backgroundFrom;
    QTextCursor backgroundTo;
    bool backgroundScheduled = false;
    void scheduleBackgroundHighlighting();
    void highlightInBackground();
    // Matches in a long text become attachments the same way: the first and the last
    // paragraphs when the text is set, the rest a slice at a time (each slice one edit) between
    // the two cursors, which move with the user's edits; a new text drops what is pending.
    // Searching and replacing costs less than highlighting: a text of this many paragraphs is
    // still done at once.
    static constexpr int wholeConversionBlocks = 8000;
    QTextCursor conversionFrom;
    QTextCursor conversionTo;
    bool conversionScheduled = false;
    void scheduleConversion();
    void convertInBackground();
    void convertBlocks(int firstBlock, int lastBlock);
    // A long text is laid out a slice of paragraphs at a time before the view scrolls to its
    // caret: asking where the caret is lays out everything before it at once. `layoutNext` is
    // the next paragraph to lay out (none pending: -1).
    int layoutNext = -1;
    bool revealCaret = false;
    // A very long text goes into the document a piece of paragraphs at a time while the event
    // loop runs: setting a few megabytes at once, and laying them out, held the program up for
    // seconds. The document first gets the text's first and last paragraphs; the rest (the text
    // as typed, `loadingRest` from `loadingOffset` to `loadingEnd`) goes in at `loadingAt`,
    // between them, one piece per slice: its attachments found before it goes in, then the
    // piece, its highlighting and its paragraph formats in one edit, laid out at once through
    // the piece (Qt's layout would take it on later in steps that double up to 200,000
    // characters). The cursor stays before anything typed at its place, which belongs after the
    // rest; none while nothing is pending. A text is set at once only while that fits in a frame
    // with its highlighting and attachments (a text of colour codes costs some 2.5 ms a thousand
    // characters); a longer one goes in in pieces, however long it is.
    static constexpr qsizetype wholeSetCharacters = qsizetype(1) << 12;
    // The first and the last paragraphs set at once fill the top of a view (pieces fill the rest
    // within a few frames), few enough to be set with their attachments and laid out, fonts
    // loaded for the first time included, within a frame; each piece after them is at
    // most `pieceCharacters`, and the next one's size follows how long the last one took, so
    // that lines dense with attachments and looks (colour codes) go in shorter pieces than
    // prose: each is aimed at a fifth of a frame, which leaves room for the times Qt's document
    // grows its own tables in the middle of a piece.
    static constexpr qsizetype firstCharacters = 600;
    static constexpr qsizetype pieceCharacters = 4000;
    static constexpr qsizetype leastPieceCharacters = 200;
    static constexpr qint64 pieceNanoseconds = 3'000'000;
    qsizetype nextPieceCharacters = pieceCharacters;
    QString loadingRest;
    qsizetype loadingOffset = 0;
    qsizetype loadingEnd = 0;
    QTextCursor loadingAt;
    // Set while a piece goes in: its bookkeeping is done by hand, not through the change notice,
    // and the multi-line stretches are asked about whole lines inserted.
    bool loadingPiece = false;
    bool insertingLines = false;
    bool loadScheduled = false;
    // A caret asked for past what went in, and where the caret waits until then.
    qsizetype loadingCaret = -1;
    int loadingCaretWaits = -1;
    bool isLoading() const { return !loadingAt.isNull(); }
    // Work that a piece of the loading or of the conversion waits behind: a conversion, a change
    // of colours or an edit step in progress, or a layout in slices of the shown view.
    bool sliceWorkUnderWay() const
    {
        return converting || isUpdatingColors || stepDepth > 0 || (layoutNext >= 0 && q->isVisible());
    }
    void stopLoading();
    // While a long text goes in, the document grows with every piece and the scroll bar, whose
    // handle shrinks each time, would be painted again after each one (a few milliseconds in a
    // slice of three, most of it Qt's painter handing the fill to its threads): it is painted
    // a few times a second then, and once the text is in.
    static constexpr int scrollBarRefreshMilliseconds = 250;
    QTimer *scrollBarRefresh = nullptr;
    void holdScrollBar(bool hold);
    // Where a piece from `from` ends: after the last line break within `most` characters (or
    // the first after them: a paragraph is never cut).
    qsizetype pieceEnd(qsizetype from, qsizetype most) const;
    void scheduleLoading();
    void loadInBackground();
    void loadPiece(qsizetype most);
    void loadingDone();
    // Where the last paint began.
    QTextCursor paintTop;
    bool layoutScheduled = false;
    void scheduleLayout();
    void layOutInBackground();

    void takeChange(int from, int removed, int added);
    void documentChanged();
    // Highlights what the last edit changed; during the document's change notice (before the
    // layout) paragraph format changes are left for documentChanged().
    void highlightPendingEdit(bool duringChange);
    bool deferBlockFormats = false;
    int deferredFirstBlock = -1;
    int deferredLastBlock = -1;
    void highlightAfterEdit(qsizetype position, qsizetype removedLength, qsizetype insertedLength, TextRange reported);
    using MultilineRanges = QHash<const Highlighting *, QList<HighlightingPatternRanges>>;
    void highlightBlocks(int firstBlock, int lastBlock, bool whole, const MultilineRanges &multiline);
    // The builder of the current settings: kept from pass to pass (a keystroke highlights its
    // line with it), made again once a setting it holds changed.
    const AttributedStringBuilder &highlightingBuilder();
    std::optional<AttributedStringBuilder> builder;
    QHash<const Highlighting *, QList<HighlightingPatternRanges>> multilineRanges() const;
    // The stretches of the multi-line highlightings for the text as it is: kept between edits
    // that cannot change them (moved along), searched again otherwise.
    MultilineRanges multilineCache;
    bool multilineCacheValid = false;
    // While a long text goes in, each multi-line highlighting's stretches before where its
    // search takes up again are settled (the first `count` of its cached list, found once) and
    // only the rest is searched again for each piece; an edit before `end` (where the last
    // piece ended) forgets them.
    struct Settled
    {
        qsizetype count = 0;
        qsizetype resume = 0;
        qsizetype end = 0;
    };
    QHash<const Highlighting *, Settled> settled;
    QString pendingRemoved;
    const MultilineRanges &currentMultilineRanges();
    void updateMultilineCache(qsizetype position, qsizetype removedLength, qsizetype insertedLength);
    static QList<TextRange> spansOf(const QHash<const Highlighting *, QList<HighlightingPatternRanges>> &ranges);
    TextRange blockSpan(int firstBlock, int lastBlock) const;
    void replaceText(qsizetype position, qsizetype length, const QString &replacement);
    QString documentText(qsizetype start, qsizetype end) const;
    // The positions of the attachment characters of the document's stretch from `start` (its
    // text `stretch`), in order: U+FFFC typed or pasted as text is no attachment character.
    QList<qsizetype> attachmentCharacters(qsizetype start, QStringView stretch) const;
    // The attachment recorded at a laid-out position: the document's attachment characters all
    // share one format, so the view's records say which attachment each one is.
    TextAttachmentPointer recordedAttachmentAt(qsizetype position) const;
    // Attachment characters this view has put into the document whose change notice is still to
    // come (the notice of an edit comes once its outermost edit block ends, or not at all while
    // the text is set), at their positions once that edit is done, in order.
    struct Placed
    {
        qsizetype position = 0;
        TextAttachmentPointer attachment;
    };
    QList<Placed> placed;
    // Notes the matches (in order, positions of the document before they are replaced) that are
    // about to become attachment characters, moving what was placed before after them.
    void place(const QList<TextAttachmentFinder::Found> &matches);
    // A stretch (positions before the edit; none: start < 0) that the coming change takes out
    // whole while it changes the text elsewhere in the same notice: a move of text within the
    // view takes the selection out and puts it in at the drop.
    qsizetype takenFrom = -1;
    qsizetype takenTo = -1;
    // Which attachment each attachment character of `inserted` is, the document's stretch from
    // `start` that replaced `removed` (the view's laid-out text there before, whose records are
    // spans [firstSpan, endSpan)): the records of the new stretch, and its text as typed is
    // appended to `insertedSource` (which starts at `sourceStart`).
    QList<AttachmentSpan> attachmentsOf(qsizetype start, QStringView removed, QStringView inserted, qsizetype firstSpan,
        qsizetype endSpan, qsizetype sourceStart, QString &insertedSource);
    // Attachment characters that no record accounts for, made plain characters (what they are
    // saved as) once the edit is complete.
    QList<qsizetype> strays;
    void makeStraysPlain();
    void resynchronize();
    qsizetype toLayout(qsizetype sourcePosition) const;
    qsizetype toSource(qsizetype layoutPosition) const;
    void applySourceChange(qsizetype position, qsizetype length, const QString &replacement);
    void markDirty(qsizetype start, qsizetype oldEnd, qsizetype newEnd);
    QList<TextAttachmentPointer> convertAttachments();
    QList<TextAttachmentPointer> convertAttachments(TextRange within);
    void beginStep();
    void endStep();
    QList<const SomeKeepingIndention *> indentionRules() const;
    QList<TextAttachmentPointer> replaceThroughPatterns(qsizetype position, qsizetype length, const QString &string);
    void verifyAttachmentTexts();
    QString linkAt(const QPoint &viewportPoint) const;
    void customizeAttachmentAttributes(AttributeRuns &runs, TextRange extent) const;
    bool hasIndentionableTextAtCurrentSelection() const;
    void clearIndentationPatterns(
        const QString &pasted, const std::optional<QString> &oldLine, qsizetype pasteLocation, qsizetype paddingBefore);
    bool handleKey(QKeyEvent *event);
    void highlightingSettingChanged();
    // Tells QTextEdit's undoAvailable/redoAvailable listeners about the view's own history.
    void announceHistory();
    bool couldUndo = false;
    bool couldRedo = false;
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
    d->attachmentHandler
        = new AttachmentObjectHandler(this, [this](qsizetype position) { return d->recordedAttachmentAt(position); });
    document()->documentLayout()->registerHandler(TextAttachments::objectType, d->attachmentHandler);
    d->text = plainText(document()->toRawText());
    d->source = d->text;
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
        if (d->applyingFormats || d->loadingPiece)
            return;
        d->reportedFrom = d->reportedFrom < 0 ? from : qMin<qsizetype>(d->reportedFrom, from);
        d->reportedTo = qMax<qsizetype>(d->reportedTo, from + added);
        d->takeChange(from, removed, added);
        // Highlighted before the document lays the edit out, so that it is laid out once, with
        // its new formats; a change of paragraph formats waits until the edit is complete.
        if (!d->resetting)
            d->highlightPendingEdit(true);
    });
    // Handled once an edit is complete and laid out, so that block formats can be changed.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { d->documentChanged(); });
    setBasicFont(font());
}

KivTextView::~KivTextView() = default;

QString KivTextView::text() const
{
    if (!d->isLoading())
        return d->source;
    QString whole = d->source;
    whole.insert(d->toSource(d->loadingAt.position()),
        withDocumentLineEnds(d->loadingRest.sliced(d->loadingOffset, d->loadingEnd - d->loadingOffset)));
    return whole;
}

QString KivTextView::layoutText() const
{
    return d->text;
}

void KivTextView::setText(const QString &text)
{
    // The document, its attachments and the text as typed are made once, in whole passes; the
    // changes on the way are not followed one by one.
    d->resetting = true;
    d->stopLoading();
    // A long text: its first paragraphs and its last now, the rest in pieces between them.
    qsizetype headEnd = -1;
    qsizetype tailStart = -1;
    if (text.size() > Private::wholeSetCharacters) {
        const qsizetype head = text.lastIndexOf(QLatin1Char('\n'), Private::firstCharacters - 1);
        headEnd = (head >= 0 ? head : text.indexOf(QLatin1Char('\n'))) + 1;
        qsizetype tail = text.indexOf(QLatin1Char('\n'), text.size() - Private::firstCharacters);
        if (tail < 0 || tail + 1 >= text.size())
            tail = text.lastIndexOf(QLatin1Char('\n'), text.size() - 2);
        tailStart = tail + 1;
        if (headEnd <= 0 || tailStart <= headEnd)
            headEnd = tailStart = -1;
    }
    if (headEnd > 0) {
        // The pieces are cut after line feeds, so a carriage return stays with its line feed.
        const QString head = withDocumentLineEnds(text.first(headEnd));
        document()->setPlainText(head + withDocumentLineEnds(text.sliced(tailStart)));
        // Shared with the caller's text, not copied.
        d->loadingRest = text;
        d->loadingOffset = headEnd;
        d->loadingEnd = tailStart;
        d->loadingAt = QTextCursor(document());
        d->loadingAt.setPosition(int(head.size()));
        d->loadingAt.setKeepPositionOnInsert(true);
        d->nextPieceCharacters = Private::firstCharacters;
    } else {
        document()->setPlainText(text);
    }
    d->statistics.pieces = 0;
    d->statistics.longestPieceCharacters = 0;
    if (headEnd > 0)
        d->statistics.longestSliceCharacters = 0;
    d->text = plainText(document()->toRawText());
    d->spans.clear();
    d->source = d->text;
    d->dirtyStart = d->dirtyEnd = -1;
    d->convertWhole = false;
    d->conversionFrom = d->conversionTo = QTextCursor();
    const int blocks = document()->blockCount();
    d->layoutNext = blocks > Private::wholePassBlocks ? 0 : -1;
    d->revealCaret = false;
    // A view on screen lays a long text out from now on (slices wait for it); a hidden one
    // once it shows.
    if (d->layoutNext >= 0)
        d->scheduleLayout();
    if (blocks <= Private::wholeConversionBlocks || d->textAttachmentPatterns.isEmpty()) {
        d->convertAttachments(TextRange {0, d->text.size()});
    } else {
        // A long text is shown at once: its last paragraphs first (the caret waits there),
        // then its first, the rest in slices while the event loop runs.
        const int slice = Private::sliceBlocks;
        d->convertBlocks(blocks - slice, blocks - 1);
        d->convertBlocks(0, slice - 1);
        d->conversionFrom = QTextCursor(document()->findBlockByNumber(slice));
        d->conversionTo = QTextCursor(document()->findBlockByNumber(blocks - slice));
        d->scheduleConversion();
    }
    d->resynchronize();
    d->resetting = false;
    d->reportedFrom = d->reportedTo = -1;
    d->pendingStart = d->pendingNewEnd = -1;
    d->pendingDelta = 0;
    d->deferredFirstBlock = d->deferredLastBlock = -1;
    d->sourceChanged = false;
    d->undoStack.clear();
    d->announceHistory();
    d->multilineSpans.clear();
    updateColors();
    // A text just set is the saved state of the document.
    document()->setModified(false);
    updatePlaceholderVisibility();
    if (d->isLoading()) {
        // Each piece goes in where the rest of the text moves on, not into a new copy.
        d->text.reserve(text.size());
        d->source.reserve(text.size());
        d->holdScrollBar(true);
        d->scheduleLoading();
    }
}

void KivTextView::completeText()
{
    if (d->isLoading())
        d->loadPiece(d->loadingEnd - d->loadingOffset);
}

void KivTextView::placeCaret(qsizetype position)
{
    QTextCursor cursor(document());
    d->loadingCaret = -1;
    if (d->isLoading() && position > d->loadingAt.position()) {
        d->loadingCaret = position;
        d->loadingCaretWaits = 0;
        cursor.setPosition(0);
    } else {
        cursor.setPosition(int(qBound<qsizetype>(0, position, qsizetype(document()->characterCount() - 1))));
    }
    setTextCursor(cursor);
}

void KivTextView::Private::holdScrollBar(bool hold)
{
    QScrollBar *bar = q->verticalScrollBar();
    if (!hold) {
        if (scrollBarRefresh && scrollBarRefresh->isActive()) {
            scrollBarRefresh->stop();
            bar->setUpdatesEnabled(true);
        }
        return;
    }
    if (!scrollBarRefresh) {
        scrollBarRefresh = new QTimer(q);
        scrollBarRefresh->setInterval(scrollBarRefreshMilliseconds);
        QObject::connect(scrollBarRefresh, &QTimer::timeout, q, [this] {
            QScrollBar *shown = q->verticalScrollBar();
            shown->setUpdatesEnabled(true);
            shown->repaint();
            shown->setUpdatesEnabled(false);
        });
    }
    if (!scrollBarRefresh->isActive()) {
        bar->setUpdatesEnabled(false);
        scrollBarRefresh->start();
    }
}

void KivTextView::Private::stopLoading()
{
    holdScrollBar(false);
    settled.clear();
    loadingRest.clear();
    loadingOffset = loadingEnd = 0;
    loadingAt = QTextCursor();
    loadingCaret = -1;
}

qsizetype KivTextView::Private::pieceEnd(qsizetype from, qsizetype most) const
{
    const qsizetype end = from + most;
    if (end >= loadingEnd)
        return loadingEnd;
    const qsizetype before = loadingRest.lastIndexOf(QLatin1Char('\n'), end - 1);
    if (before >= from)
        return before + 1;
    // The rest ends after a line break.
    return loadingRest.indexOf(QLatin1Char('\n'), end) + 1;
}

void KivTextView::Private::scheduleLoading()
{
    if (loadScheduled)
        return;
    loadScheduled = true;
    QTimer::singleShot(0, q, [this] { loadInBackground(); });
}

void KivTextView::Private::loadInBackground()
{
    loadScheduled = false;
    if (!isLoading())
        return;
    // A layout in slices under way (the view showed a text that went in while it was hidden)
    // comes first: a piece inserted past it would be laid out with everything before it.
    if (sliceWorkUnderWay()) {
        scheduleLoading();
        return;
    }
    // Timed in the thread's own processor time: on a busy machine the wall clock counts the
    // time other programs ran too, and the pieces would shrink for nothing.
    const qint64 start = threadNanoseconds();
    const qsizetype from = loadingOffset;
    loadPiece(nextPieceCharacters);
    const qsizetype went = loadingOffset - from;
    const qint64 took = qMax<qint64>(1, threadNanoseconds() - start);
    nextPieceCharacters = qBound(leastPieceCharacters, qsizetype(double(went) * pieceNanoseconds / took), pieceCharacters);
    if (isLoading())
        scheduleLoading();
}

void KivTextView::Private::loadPiece(qsizetype most)
{
    QTextDocument *document = q->document();
    const qsizetype end = pieceEnd(loadingOffset, most);
    const QString piece = withDocumentLineEnds(loadingRest.sliced(loadingOffset, end - loadingOffset));
    loadingOffset = end;
    const qsizetype at = loadingAt.position();
    const qsizetype sourceAt = toSource(at);

    // The piece as laid out, its attachments made before it goes in (matches never span a line
    // break, and a piece is whole lines).
    QList<TextAttachmentFinder::Found> found;
    if (!textAttachmentPatterns.isEmpty())
        found = TextAttachmentFinder(textAttachmentPatterns, basicFont).all(piece, TextRange {0, piece.size()});
    QString laidOut;
    laidOut.reserve(piece.size());
    QList<AttachmentSpan> made;
    made.reserve(found.size());
    qsizetype last = 0;
    for (const TextAttachmentFinder::Found &match : std::as_const(found)) {
        laidOut += QStringView(piece).sliced(last, match.range.location - last);
        made.append(AttachmentSpan {at + laidOut.size(), sourceAt + match.range.location, match.range.length, match.attachment});
        laidOut += QChar::ObjectReplacementCharacter;
        last = match.range.location + match.range.length;
    }
    laidOut += QStringView(piece).sliced(last);

    // The view's own records first, as the change notice would keep them: the text moves on
    // after the piece (in place: room for the whole text was kept), and so do the attachments
    // and the history's edits after it.
    text.insert(at, laidOut);
    source.insert(sourceAt, piece);
    const auto after = std::lower_bound(spans.begin(), spans.end(), at,
        [](const AttachmentSpan &span, qsizetype position) { return span.layoutPosition < position; });
    const qsizetype firstAfter = after - spans.begin();
    for (qsizetype i = firstAfter; i < spans.size(); ++i) {
        spans[i].layoutPosition += laidOut.size();
        spans[i].sourcePosition += piece.size();
    }
    if (!made.isEmpty()) {
        // Room for as many records as the text so far promises, kept while they are few: a long
        // list grown by doubling moves all its records at once (200,000 colour codes moved 8 MB
        // in the middle of one piece).
        const qsizetype promised = qsizetype(
            double(spans.size() + made.size()) * double(loadingRest.size()) / double(qMax<qsizetype>(1, loadingOffset)));
        if (promised > spans.capacity())
            spans.reserve(promised + promised / 4);
        spans.insert(firstAfter, made.size(), AttachmentSpan {});
        std::copy(made.cbegin(), made.cend(), spans.begin() + firstAfter);
    }
    undoStack.shiftEdits(sourceAt, piece.size());

    // One edit: the piece, then its look, so that the layout lays it out once, with its look.
    const bool wasModified = document->isModified();
    loadingPiece = true;
    QTextCursor cursor(document);
    cursor.setPosition(int(at));
    cursor.beginEditBlock();
    last = 0;
    const QTextCharFormat plain;
    const QTextCharFormat attachmentFormat = TextAttachments::characterFormat();
    for (const TextAttachmentFinder::Found &match : std::as_const(found)) {
        if (match.range.location > last)
            cursor.insertText(piece.sliced(last, match.range.location - last), plain);
        cursor.insertText(QString(QChar::ObjectReplacementCharacter), attachmentFormat);
        last = match.range.location + match.range.length;
    }
    if (last < piece.size())
        cursor.insertText(piece.sliced(last), plain);
    pendingRemoved.clear();
    const int runs = statistics.runs;
    // Whole lines at a line start: what the stretches are asked about is the piece alone.
    insertingLines = at == 0 || text.at(at - 1) == QLatin1Char('\n');
    highlightAfterEdit(at, 0, laidOut.size(), TextRange {-1, 0});
    insertingLines = false;
    if (statistics.runs > runs) {
        const TextRange highlighted
            = blockSpan(statistics.lastFirstBlock, statistics.lastFirstBlock + statistics.lastBlockCount - 1);
        statistics.longestSliceCharacters = qMax(statistics.longestSliceCharacters, highlighted.length);
    }
    cursor.endEditBlock();
    loadingPiece = false;
    if (document->isModified() != wasModified)
        document->setModified(wasModified);
    loadingAt.setPosition(int(at + laidOut.size()));
    if (q->isVisible() && layoutNext < 0)
        document->documentLayout()->blockBoundingRect(document->findBlock(int(at + laidOut.size())));
    ++statistics.pieces;
    statistics.longestPieceCharacters = qMax(statistics.longestPieceCharacters, piece.size());
    // Hidden, the view has no width to lay the pieces out for: once it shows, the text is laid
    // out in slices, and the pieces still to go in wait for that.
    if (!q->isVisible() && layoutNext < 0 && document->blockCount() > wholePassBlocks)
        layoutNext = 0;
    if (loadingOffset >= loadingEnd)
        loadingDone();
}

void KivTextView::Private::loadingDone()
{
    const qsizetype caret = loadingCaret;
    const bool caretStayed = caret >= 0 && !q->textCursor().hasSelection()
        && q->textCursor().position() == loadingCaretWaits;
    stopLoading();
    if (caretStayed)
        q->placeCaret(caret);
}

QString KivTextView::Private::documentText(qsizetype start, qsizetype end) const
{
    if (end <= start)
        return {};
    QTextCursor cursor(q->document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    return plainText(cursor.selectedText());
}

QList<qsizetype> KivTextView::Private::attachmentCharacters(qsizetype start, QStringView stretch) const
{
    // Read from the paragraphs' fragments: a cursor placed there would lay the document out up
    // to the position first, which made opening a note with boxes lay all of it out once more.
    QList<qsizetype> found;
    const qsizetype end = start + stretch.size();
    if (stretch.indexOf(QChar::ObjectReplacementCharacter) < 0)
        return found;
    for (QTextBlock block = q->document()->findBlock(int(start)); block.isValid() && block.position() < end;
        block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() >= end
                || fragment.position() + fragment.length() <= start
                || !TextAttachments::isAttachmentCharacter(fragment.charFormat()))
                continue;
            const qsizetype to = qMin<qsizetype>(end, fragment.position() + fragment.length());
            for (qsizetype at = qMax<qsizetype>(start, fragment.position()); at < to; ++at) {
                if (stretch.at(at - start) == QChar::ObjectReplacementCharacter)
                    found.append(at);
            }
        }
    }
    return found;
}

TextAttachmentPointer KivTextView::Private::recordedAttachmentAt(qsizetype position) const
{
    const auto span = std::lower_bound(spans.cbegin(), spans.cend(), position,
        [](const AttachmentSpan &each, qsizetype at) { return each.layoutPosition < at; });
    if (span != spans.cend() && span->layoutPosition == position)
        return span->attachment;
    const auto was = std::lower_bound(
        placed.cbegin(), placed.cend(), position, [](const Placed &each, qsizetype at) { return each.position < at; });
    if (was != placed.cend() && was->position == position)
        return was->attachment;
    return nullptr;
}

void KivTextView::Private::place(const QList<TextAttachmentFinder::Found> &matches)
{
    // Each match becomes one character: what stands after it moves back by the rest of its length.
    QList<Placed> merged;
    merged.reserve(placed.size() + matches.size());
    qsizetype shortened = 0;
    auto earlier = placed.cbegin();
    for (const TextAttachmentFinder::Found &match : matches) {
        for (; earlier != placed.cend() && earlier->position < match.range.location; ++earlier)
            merged.append(Placed {earlier->position - shortened, earlier->attachment});
        // A character placed before inside the match is replaced with it.
        while (earlier != placed.cend() && earlier->position < match.range.location + match.range.length)
            ++earlier;
        merged.append(Placed {match.range.location - shortened, match.attachment});
        shortened += match.range.length - 1;
    }
    for (; earlier != placed.cend(); ++earlier)
        merged.append(Placed {earlier->position - shortened, earlier->attachment});
    placed = std::move(merged);
}

QList<KivTextView::Private::AttachmentSpan> KivTextView::Private::attachmentsOf(qsizetype start, QStringView removed,
    QStringView inserted, qsizetype firstSpan, qsizetype endSpan, qsizetype sourceStart, QString &insertedSource)
{
    // Attachment characters come into the document only as this view places them: Qt's own
    // edits insert text (typing drops the object type of the format it continues, and pastes and
    // drops come in as text), and nothing moves a character, text moved is taken out and put in
    // anew. So each attachment character of the stretch is one placed there, or one of those the
    // stretch had before that the change kept, in the same order.
    const QList<qsizetype> characters = attachmentCharacters(start, inserted);
    QList<TextAttachmentPointer> attachments(characters.size());
    QList<qsizetype> kept;
    qsizetype lostPlaced = 0;
    auto next = std::lower_bound(
        placed.cbegin(), placed.cend(), start, [](const Placed &each, qsizetype at) { return each.position < at; });
    lostPlaced += next - placed.cbegin();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        for (; next != placed.cend() && next->position < characters.at(i); ++next)
            ++lostPlaced;
        if (next != placed.cend() && next->position == characters.at(i)) {
            attachments[i] = next->attachment;
            ++next;
        } else {
            kept.append(i);
        }
    }
    lostPlaced += placed.cend() - next;
    if (lostPlaced > 0)
        qCWarning(lcFoundation) << "A text view's change left out" << lostPlaced << "attachments it placed";

    // None kept is all taken out, all kept each in its place: only some of them kept leaves
    // which ones to be said.
    const qsizetype recorded = endSpan - firstSpan;
    if (kept.size() == recorded) {
        for (qsizetype i = 0; i < kept.size(); ++i)
            attachments[kept.at(i)] = spans.at(firstSpan + i).attachment;
    } else if (!kept.isEmpty()) {
        // Some went and others stayed in one notice: the stretch taken out says which, when the
        // view knows it (a move within the view) and it adds up.
        QList<qsizetype> outside;
        if (takenFrom >= 0) {
            for (qsizetype i = firstSpan; i < endSpan; ++i) {
                const qsizetype at = spans.at(i).layoutPosition;
                if (at < takenFrom || at >= takenTo)
                    outside.append(i);
            }
        }
        if (takenFrom >= 0 && outside.size() == kept.size()) {
            for (qsizetype i = 0; i < kept.size(); ++i)
                attachments[kept.at(i)] = spans.at(outside.at(i)).attachment;
        } else {
            // No edit of the view's or of Qt's makes such a change: the characters the change
            // left as they were at either end of the stretch keep their attachments, the others
            // those of the stretch between in order, and any left over stay plain characters.
            if (kept.size() < recorded)
                qCWarning(lcFoundation) << "A text view's change kept" << kept.size() << "of" << recorded
                                        << "attachments at" << start << "without saying which";
            const auto [prefix, suffix] = commonEnds(removed, inserted);
            const auto recordAt = [&](qsizetype position) -> qsizetype {
                const auto span = std::lower_bound(spans.cbegin() + firstSpan, spans.cbegin() + endSpan, position,
                    [](const AttachmentSpan &each, qsizetype at) { return each.layoutPosition < at; });
                return span != spans.cbegin() + endSpan && span->layoutPosition == position ? span - spans.cbegin() : -1;
            };
            QList<qsizetype> middle;
            for (qsizetype i = firstSpan; i < endSpan; ++i) {
                const qsizetype offset = spans.at(i).layoutPosition - start;
                if (offset >= prefix && offset < removed.size() - suffix)
                    middle.append(i);
            }
            qsizetype nextMiddle = 0;
            for (const qsizetype index : std::as_const(kept)) {
                const qsizetype offset = characters.at(index) - start;
                qsizetype record = -1;
                if (offset < prefix)
                    record = recordAt(start + offset);
                else if (offset >= inserted.size() - suffix)
                    record = recordAt(start + removed.size() - (inserted.size() - offset));
                else if (nextMiddle < middle.size())
                    record = middle.at(nextMiddle++);
                if (record >= 0)
                    attachments[index] = spans.at(record).attachment;
            }
        }
    }

    QList<AttachmentSpan> made;
    made.reserve(characters.size());
    qsizetype last = 0;
    const qsizetype straysBefore = strays.size();
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const qsizetype offset = characters.at(i) - start;
        if (!attachments.at(i)) {
            // Saved as the character it is, and shown as one once the edit is complete.
            strays.append(characters.at(i));
            continue;
        }
        // An attachment that carries no text stands for its character itself.
        const std::optional<QString> attached = TextAttachments::sourceText(attachments.at(i));
        insertedSource += inserted.sliced(last, offset - last);
        made.append(AttachmentSpan {characters.at(i), sourceStart + insertedSource.size(),
            attached ? attached->size() : 1, attachments.at(i)});
        if (attached)
            insertedSource += *attached;
        else
            insertedSource += QChar::ObjectReplacementCharacter;
        last = offset + 1;
    }
    insertedSource += inserted.sliced(last);
    if (strays.size() > straysBefore)
        qCWarning(lcFoundation) << "A text view found no attachment for" << strays.size() - straysBefore
                                << "attachment characters from" << strays.at(straysBefore);
    placed.clear();
    return made;
}

void KivTextView::Private::makeStraysPlain()
{
    if (strays.isEmpty())
        return;
    const QList<qsizetype> positions = std::exchange(strays, {});
    QTextDocument *document = q->document();
    const bool wasModified = document->isModified();
    applyingFormats = true;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    for (const qsizetype position : positions) {
        if (position >= text.size() || text.at(position) != QChar::ObjectReplacementCharacter
            || recordedAttachmentAt(position))
            continue;
        cursor.setPosition(int(position));
        cursor.setPosition(int(position + 1), QTextCursor::KeepAnchor);
        cursor.setCharFormat(QTextCharFormat());
    }
    cursor.endEditBlock();
    applyingFormats = false;
    if (document->isModified() != wasModified)
        document->setModified(wasModified);
}

void KivTextView::Private::takeChange(int from, int removed, int added)
{
    if (resetting)
        return;
    // The document reports the stretch it touched (its final paragraph separator included at
    // times); only that stretch is read again, so an edit costs what it touched.
    const qsizetype oldLength = text.size();
    const qsizetype newLength = q->document()->characterCount() - 1;
    const qsizetype start = qBound<qsizetype>(0, qsizetype(from), oldLength);
    const qsizetype oldEnd = qBound<qsizetype>(start, qsizetype(from) + removed, oldLength);
    const qsizetype newEnd = qBound<qsizetype>(start, qsizetype(from) + added, newLength);
    if (oldLength - (oldEnd - start) + (newEnd - start) != newLength || start > newLength) {
        resynchronize();
        markDirty(0, oldLength, newLength);
        return;
    }
    const QString inserted = documentText(start, newEnd);

    // The attachments of the stretch, before and after.
    const auto firstAt = [this](qsizetype layoutPosition) {
        return std::lower_bound(spans.begin(), spans.end(), layoutPosition,
                   [](const AttachmentSpan &span, qsizetype position) { return span.layoutPosition < position; })
            - spans.begin();
    };
    const qsizetype firstSpan = firstAt(start);
    const qsizetype endSpan = firstAt(oldEnd);
    const qsizetype sourceStart = toSource(start);
    const qsizetype sourceOldEnd = toSource(oldEnd);
    QString insertedSource;
    insertedSource.reserve(inserted.size());
    const QList<AttachmentSpan> made = attachmentsOf(
        start, QStringView(text).sliced(start, oldEnd - start), inserted, firstSpan, endSpan, sourceStart, insertedSource);

    const qsizetype layoutDelta = (newEnd - start) - (oldEnd - start);
    const qsizetype sourceDelta = insertedSource.size() - (sourceOldEnd - sourceStart);
    for (qsizetype i = endSpan; i < spans.size(); ++i) {
        spans[i].layoutPosition += layoutDelta;
        spans[i].sourcePosition += sourceDelta;
    }
    spans.remove(firstSpan, endSpan - firstSpan);
    if (!made.isEmpty()) {
        spans.insert(firstSpan, made.size(), AttachmentSpan {});
        std::copy(made.cbegin(), made.cend(), spans.begin() + firstSpan);
    }
    const bool layoutChanged = QStringView(text).sliced(start, oldEnd - start) != QStringView(inserted);
    if (layoutChanged) {
        pendingRemoved += QStringView(text).sliced(start, oldEnd - start);
        text.replace(start, oldEnd - start, inserted);
    }
    TextEdit edit = trimmed(sourceStart, source.sliced(sourceStart, sourceOldEnd - sourceStart), insertedSource);
    if (edit.removed != edit.inserted)
        source.replace(sourceStart, sourceOldEnd - sourceStart, insertedSource);

    if (layoutChanged) {
        // The stretch for the highlighting, joined with earlier ones not handled yet.
        if (pendingStart < 0) {
            pendingStart = start;
            pendingNewEnd = newEnd;
            pendingDelta = layoutDelta;
        } else {
            const qsizetype shifted = pendingNewEnd >= oldEnd ? pendingNewEnd + layoutDelta : pendingNewEnd;
            pendingStart = qMin(pendingStart, start);
            pendingNewEnd = qMin(qMax(shifted, newEnd), newLength);
            pendingDelta += layoutDelta;
        }
        if (!converting)
            markDirty(start, oldEnd, newEnd);
    }
    if (edit.removed == edit.inserted)
        return;
    sourceChanged = true;
    if (!applyingUndo)
        undoStack.record(edit);
}

void KivTextView::Private::markDirty(qsizetype start, qsizetype oldEnd, qsizetype newEnd)
{
    if (dirtyStart < 0) {
        dirtyStart = start;
        dirtyEnd = newEnd;
        return;
    }
    const qsizetype shifted = dirtyEnd >= oldEnd ? dirtyEnd + (newEnd - oldEnd) : qMax(dirtyEnd, newEnd);
    dirtyStart = qMin(dirtyStart, start);
    dirtyEnd = qMax(shifted, newEnd);
}

void KivTextView::Private::resynchronize()
{
    // The whole text read again: after the text was set, or when the document reported a
    // change that does not add up. Its attachments are those placed since and, for the other
    // attachment characters, those recorded before.
    const QString before = std::exchange(text, plainText(q->document()->toRawText()));
    QString result;
    result.reserve(text.size());
    QList<AttachmentSpan> found = attachmentsOf(0, before, text, 0, spans.size(), 0, result);
    spans = std::move(found);
    if (result != source) {
        if (!resetting && !applyingUndo)
            undoStack.record(trimmed(0, source, result));
        source = result;
        sourceChanged = !resetting;
    }
}

void KivTextView::Private::documentChanged()
{
    if (applyingFormats || resetting || loadingPiece)
        return;
    makeStraysPlain();
    if (deferredFirstBlock >= 0) {
        const int first = std::exchange(deferredFirstBlock, -1);
        const int last = std::exchange(deferredLastBlock, -1);
        const int lastNumber = q->document()->blockCount() - 1;
        if (!isUpdatingColors && canUpdateColors && first <= lastNumber) {
            isUpdatingColors = true;
            highlightBlocks(first, qMin(last, lastNumber), false, currentMultilineRanges());
            isUpdatingColors = false;
        }
    }
    highlightPendingEdit(false);
    if (sourceChanged) {
        sourceChanged = false;
        announceHistory();
        q->updatePlaceholderVisibility();
        Q_EMIT q->textDidChange();
        return;
    }
    q->updatePlaceholderVisibility();
}

void KivTextView::Private::highlightPendingEdit(bool duringChange)
{
    const TextRange reported {reportedFrom, qMax<qsizetype>(0, reportedTo - reportedFrom)};
    reportedFrom = reportedTo = -1;
    if (pendingStart >= 0) {
        const qsizetype position = pendingStart;
        const qsizetype insertedLength = pendingNewEnd - pendingStart;
        const qsizetype removedLength = qMax<qsizetype>(0, insertedLength - pendingDelta);
        pendingStart = pendingNewEnd = -1;
        pendingDelta = 0;
        const bool wasDeferring = std::exchange(deferBlockFormats, duringChange);
        highlightAfterEdit(position, removedLength, insertedLength, reported);
        deferBlockFormats = wasDeferring;
    } else if (reported.location >= 0 && !isUpdatingColors && canUpdateColors) {
        // Only formats changed (an attachment replaced by a new one): its paragraphs keep
        // their highlighting.
        QTextDocument *document = q->document();
        const int first = document->findBlock(int(reported.location)).blockNumber();
        const QTextBlock lastBlock = document->findBlock(int(reported.location + reported.length));
        isUpdatingColors = true;
        const bool wasDeferring = std::exchange(deferBlockFormats, duringChange);
        highlightBlocks(qMax(0, first), lastBlock.isValid() ? lastBlock.blockNumber() : document->blockCount() - 1,
            false, currentMultilineRanges());
        deferBlockFormats = wasDeferring;
        isUpdatingColors = false;
    }
}

qsizetype KivTextView::Private::toLayout(qsizetype sourcePosition) const
{
    // The last attachment that starts before the position decides.
    const auto after = std::lower_bound(spans.cbegin(), spans.cend(), sourcePosition,
        [](const AttachmentSpan &span, qsizetype position) { return span.sourcePosition < position; });
    if (after == spans.cbegin())
        return sourcePosition;
    const AttachmentSpan &span = *std::prev(after);
    if (span.sourcePosition + span.sourceLength > sourcePosition)
        return span.layoutPosition;
    return sourcePosition - (span.sourcePosition + span.sourceLength - span.layoutPosition - 1);
}

qsizetype KivTextView::Private::toSource(qsizetype layoutPosition) const
{
    const auto after = std::lower_bound(spans.cbegin(), spans.cend(), layoutPosition,
        [](const AttachmentSpan &span, qsizetype position) { return span.layoutPosition < position; });
    if (after == spans.cbegin())
        return layoutPosition;
    const AttachmentSpan &span = *std::prev(after);
    return layoutPosition + (span.sourcePosition + span.sourceLength - span.layoutPosition - 1);
}

void KivTextView::Private::applySourceChange(qsizetype position, qsizetype length, const QString &replacement)
{
    // A change that begins or ends inside an attachment's text takes the whole attachment,
    // which is made again from the changed text.
    qsizetype start = position;
    qsizetype end = position + length;
    const auto containing = [this](qsizetype sourcePosition) -> const AttachmentSpan * {
        const auto after = std::lower_bound(spans.cbegin(), spans.cend(), sourcePosition,
            [](const AttachmentSpan &span, qsizetype at) { return span.sourcePosition < at; });
        if (after == spans.cbegin())
            return nullptr;
        const AttachmentSpan &span = *std::prev(after);
        return span.sourcePosition + span.sourceLength > sourcePosition ? &span : nullptr;
    };
    if (const AttachmentSpan *span = containing(start))
        start = span->sourcePosition;
    if (const AttachmentSpan *span = containing(end))
        end = span->sourcePosition + span->sourceLength;
    const QString piece
        = source.mid(start, position - start) + replacement + source.mid(position + length, end - position - length);
    const qsizetype layoutStart = toLayout(start);
    const qsizetype layoutEnd = toLayout(end);
    const bool wasApplying = applyingUndo;
    applyingUndo = true;
    replaceText(layoutStart, layoutEnd - layoutStart, piece);
    convertAttachments();
    applyingUndo = wasApplying;
}

QList<TextAttachmentPointer> KivTextView::Private::convertAttachments()
{
    // The lines an edit touched, or everything once the patterns changed: matches never
    // reach over a line break.
    if (convertWhole) {
        convertWhole = false;
        dirtyStart = dirtyEnd = -1;
        return convertAttachments(TextRange {0, text.size()});
    }
    if (dirtyStart < 0)
        return {};
    QTextDocument *document = q->document();
    const qsizetype start = document->findBlock(int(qBound<qsizetype>(0, dirtyStart, text.size()))).position();
    const QTextBlock last = document->findBlock(int(qBound<qsizetype>(0, dirtyEnd, text.size())));
    const qsizetype end = last.isValid() ? qMin<qsizetype>(last.position() + last.length() - 1, text.size()) : text.size();
    dirtyStart = dirtyEnd = -1;
    return convertAttachments(TextRange {start, qMax<qsizetype>(0, end - start)});
}

QList<TextAttachmentPointer> KivTextView::Private::convertAttachments(TextRange within)
{
    QList<TextAttachmentPointer> made;
    if (textAttachmentPatterns.isEmpty() || converting || within.length <= 0)
        return made;
    converting = true;
    TextAttachmentFinder finder(textAttachmentPatterns, basicFont);
    const QList<TextAttachmentFinder::Found> found = finder.all(text, within);
    if (!found.isEmpty()) {
        // One edit for all of them, from the last to the first so that positions hold; the
        // layout and the change notice find them where they were placed.
        place(found);
        const QTextCharFormat attachmentFormat = TextAttachments::characterFormat();
        QTextCursor cursor(q->document());
        cursor.beginEditBlock();
        for (auto match = found.crbegin(); match != found.crend(); ++match) {
            cursor.setPosition(int(match->range.location));
            cursor.setPosition(int(match->range.location + match->range.length), QTextCursor::KeepAnchor);
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), attachmentFormat);
        }
        cursor.endEditBlock();
        made.reserve(found.size());
        for (const TextAttachmentFinder::Found &match : found)
            made.append(match.attachment);
    }
    converting = false;
    return made;
}

void KivTextView::Private::convertBlocks(int firstBlock, int lastBlock)
{
    QTextDocument *document = q->document();
    const QTextBlock first = document->findBlockByNumber(firstBlock);
    const QTextBlock last = document->findBlockByNumber(lastBlock);
    if (!first.isValid() || !last.isValid())
        return;
    const qsizetype start = first.position();
    const qsizetype end = qMin<qsizetype>(last.position() + last.length() - 1, text.size());
    convertAttachments(TextRange {start, qMax<qsizetype>(0, end - start)});
}

void KivTextView::Private::scheduleConversion()
{
    if (conversionScheduled)
        return;
    conversionScheduled = true;
    QTimer::singleShot(0, q, [this] { convertInBackground(); });
}

void KivTextView::Private::convertInBackground()
{
    conversionScheduled = false;
    if (conversionFrom.isNull())
        return;
    if (sliceWorkUnderWay()) {
        scheduleConversion();
        return;
    }
    const int first = conversionFrom.block().blockNumber();
    const int end = conversionTo.block().blockNumber();
    if (first >= end || textAttachmentPatterns.isEmpty()) {
        conversionFrom = conversionTo = QTextCursor();
        return;
    }
    const int last = sliceLast(first, end, sliceBlocks * 4);
    // Moved on before the edit: the cursor stays at the start of the next slice however the
    // attachments shorten this one.
    conversionFrom.setPosition(q->document()->findBlockByNumber(last + 1).position());
    convertBlocks(first, last);
    if (last + 1 >= end) {
        conversionFrom = conversionTo = QTextCursor();
        return;
    }
    scheduleConversion();
}

void KivTextView::Private::scheduleLayout()
{
    if (layoutScheduled)
        return;
    layoutScheduled = true;
    QTimer::singleShot(0, q, [this] { layOutInBackground(); });
}

void KivTextView::Private::layOutInBackground()
{
    layoutScheduled = false;
    // Hidden, the view has no width to lay out for: showing it goes on from here.
    if (layoutNext < 0 || !q->isVisible())
        return;
    QTextDocument *document = q->document();
    const int last = document->blockCount() - 1;
    const int through = sliceLast(layoutNext, last + 1, sliceBlocks * 4);
    // The attachments and the highlighting still to do in this slice go first, so that the
    // layout lays these paragraphs out once, with their look.
    if (!conversionFrom.isNull() && !converting && !isUpdatingColors && stepDepth == 0
        && !textAttachmentPatterns.isEmpty()) {
        const int first = conversionFrom.block().blockNumber();
        const int end = conversionTo.block().blockNumber();
        if (first <= through && first < end) {
            const int convertLast = qMin(through, end - 1);
            conversionFrom.setPosition(document->findBlockByNumber(convertLast + 1).position());
            convertBlocks(first, convertLast);
            if (convertLast + 1 >= end)
                conversionFrom = conversionTo = QTextCursor();
        }
    }
    if (!backgroundFrom.isNull() && canUpdateColors && !isUpdatingColors) {
        const int first = backgroundFrom.block().blockNumber();
        const int end = backgroundTo.block().blockNumber();
        if (first <= through && first < end) {
            highlightSlice(first, qMin(through, end - 1), end);
        }
    }
    // Asking for a paragraph's place lays out the text up to it, nothing after it.
    document->documentLayout()->blockBoundingRect(document->findBlockByNumber(through));
    if (through < last) {
        layoutNext = through + 1;
        scheduleLayout();
        return;
    }
    // Asked for its size, the layout finishes its own run over the text too.
    document->documentLayout()->documentSize();
    layoutNext = -1;
    if (std::exchange(revealCaret, false))
        q->ensureCursorVisible();
}

void KivTextView::moveCaretToEnd()
{
    QTextCursor end = textCursor();
    if (d->layoutNext < 0 || !end.atEnd() || end.hasSelection()) {
        moveCursor(QTextCursor::End);
        return;
    }
    // Already there (a text just set leaves it there): only the scroll waits for the layout.
    d->revealCaret = true;
    d->scheduleLayout();
}

void KivTextView::showEvent(QShowEvent *event)
{
    if (d->layoutNext >= 0) {
        // Text edits scroll to the caret when first shown, which lays out all the text before
        // it at once; a long text is laid out in slices first.
        d->revealCaret = true;
        d->scheduleLayout();
        return;
    }
    QTextEdit::showEvent(event);
}

void KivTextView::Private::beginStep()
{
    if (stepDepth++ == 0)
        undoStack.beginGroup();
}

void KivTextView::Private::endStep()
{
    if (stepDepth == 1)
        convertAttachments();
    if (--stepDepth > 0)
        return;
    undoStack.endGroup();
    announceHistory();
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
    qsizetype count = 0;
    for (const QList<HighlightingPatternRanges> &list : ranges)
        count += list.size();
    spans.reserve(count);
    // An expression's stretches come in order: each list is merged in, not the whole sorted.
    for (const QList<HighlightingPatternRanges> &list : ranges) {
        const qsizetype from = spans.size();
        for (const HighlightingPatternRanges &range : list)
            spans.append(range.range);
        if (!std::is_sorted(spans.cbegin() + from, spans.cend(), spanOrder))
            std::sort(spans.begin() + from, spans.end(), spanOrder);
        std::inplace_merge(spans.begin(), spans.begin() + from, spans.end(), spanOrder);
    }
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

const KivTextView::Private::MultilineRanges &KivTextView::Private::currentMultilineRanges()
{
    if (!multilineCacheValid) {
        multilineCache = multilineRanges();
        multilineCacheValid = true;
        settled.clear();
    }
    return multilineCache;
}

void KivTextView::Private::updateMultilineCache(qsizetype position, qsizetype removedLength, qsizetype insertedLength)
{
    const QString removed = std::exchange(pendingRemoved, QString());
    if (!multilineCacheValid) {
        currentMultilineRanges();
        return;
    }
    // The lines the edit left, and what it took away.
    QTextDocument *document = q->document();
    const qsizetype linesStart = document->findBlock(int(qMin(position, text.size()))).position();
    const QTextBlock lastBlock = document->findBlock(int(qMin(position + insertedLength, text.size())));
    const qsizetype linesEnd
        = lastBlock.isValid() ? qMin<qsizetype>(lastBlock.position() + lastBlock.length(), text.size()) : text.size();
    const QString changed = text.sliced(linesStart, linesEnd - linesStart) + removed;
    const qsizetype delta = insertedLength - removedLength;
    const auto moved = [position, removedLength, delta](TextRange range) {
        return range.location >= position + removedLength ? TextRange {range.location + delta, range.length} : range;
    };
    const bool piece = insertingLines && isLoading();
    for (auto it = multilineCache.begin(); it != multilineCache.end(); ++it) {
        const Highlighting *highlighting = it.key();
        QList<HighlightingPatternRanges> &ranges = it.value();
        // What was settled before an edit no longer holds; after it, it does.
        if (!piece) {
            const auto kept = settled.constFind(highlighting);
            if (kept != settled.cend() && position < kept->end)
                settled.erase(kept);
        }
        // An edit that touches a stretch, or may make or break one, needs a new search.
        const bool touches = std::any_of(ranges.cbegin(), ranges.cend(), [&](const HighlightingPatternRanges &r) {
            return r.range.location <= position + removedLength && position <= r.range.location + r.range.length;
        });
        const bool mayChange = piece ? highlighting->linesMayChangeStretches(changed)
                                     : highlighting->mayChangeStretches(changed);
        if ((touches || mayChange) && piece) {
            // A piece of a long text at the end of what went in: the stretches settled before
            // stay, the search takes up where it stopped and runs through the piece and the
            // rest after it, and what it settles stays for the next piece.
            Settled &kept = settled[highlighting];
            const qsizetype end = position + insertedLength;
            ranges.resize(kept.count);
            kept.resume = highlighting->settleRanges(text, kept.resume, end, ranges);
            kept.count = ranges.size();
            kept.end = end;
            ranges += highlighting->ranges(text, TextRange {kept.resume, text.size() - kept.resume});
            continue;
        }
        if (touches || mayChange) {
            ranges = highlighting->ranges(text);
            continue;
        }
        for (HighlightingPatternRanges &r : ranges) {
            r.range = moved(r.range);
            r.plainTextRange = moved(r.plainTextRange);
            for (TextRange &markup : r.markupRanges)
                markup = moved(markup);
        }
    }
}

void KivTextView::Private::highlightAfterEdit(
    qsizetype position, qsizetype removedLength, qsizetype insertedLength, TextRange reported)
{
    if (isUpdatingColors || !canUpdateColors) {
        multilineCacheValid = false;
        pendingRemoved.clear();
        return;
    }
    QTextDocument *document = q->document();
    const qsizetype delta = insertedLength - removedLength;
    // The multi-line stretches of the last run, moved along with the edit.
    QList<TextRange> before;
    for (const TextRange &span : std::as_const(multilineSpans)) {
        const qsizetype end = span.location + span.length;
        if (end <= position) {
            before.append(span);
        } else if (span.location >= position + removedLength) {
            before.append(TextRange {span.location + delta, span.length});
        } else {
            const qsizetype start = qMin(span.location, position);
            const qsizetype newEnd = qMax(end + delta, position + insertedLength);
            before.append(TextRange {start, newEnd - start});
        }
    }
    updateMultilineCache(position, removedLength, insertedLength);
    const MultilineRanges multiline = multilineCache;
    const QList<TextRange> after = spansOf(multiline);

    qsizetype start = position;
    qsizetype end = position + insertedLength;
    if (reported.location >= 0) {
        start = qMin(start, reported.location);
        end = qMax(end, reported.location + reported.length);
    }
    // Stretches that appeared, vanished or moved their ends: the edit changed their pairing.
    // Both lists in order and walked side by side, so that a text of many stretches costs what
    // it holds, not that squared.
    if (!std::is_sorted(before.cbegin(), before.cend(), spanOrder))
        std::sort(before.begin(), before.end(), spanOrder);
    const auto widen = [&start, &end](const TextRange &span) {
        start = qMin(start, span.location);
        end = qMax(end, span.location + span.length);
    };
    for (auto b = before.cbegin(), a = after.cbegin(); b != before.cend() || a != after.cend();) {
        if (a == after.cend() || (b != before.cend() && spanOrder(*b, *a))) {
            widen(*b++);
        } else if (b == before.cend() || spanOrder(*a, *b)) {
            widen(*a++);
        } else {
            ++a;
            ++b;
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
            for (const TextRange &stretch : *spans) {
                if (!overlaps(stretch, span))
                    continue;
                firstBlock = qMin(firstBlock, document->findBlock(int(stretch.location)).blockNumber());
                const QTextBlock endBlock
                    = document->findBlock(int(qMin(stretch.location + stretch.length, text.size())));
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

const AttributedStringBuilder &KivTextView::Private::highlightingBuilder()
{
    const QColor textColor = q->basicTextColor();
    if (!builder
        || !builder->hasSettings(
            textColor, basicFont, basicMonospacedFont, paragraphStyle, highlightingPatterns, markupMode)) {
        builder.emplace(
            textColor, basicFont, basicMonospacedFont, paragraphStyle, highlightingPatterns, markupMode, q);
    }
    return *builder;
}

void KivTextView::Private::highlightBlocks(int firstBlock, int lastBlock, bool whole, const MultilineRanges &multiline)
{
    QTextDocument *document = q->document();
    const AttributedStringBuilder &builder = highlightingBuilder();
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
    customizeAttachmentAttributes(runs, extent);

    // Paragraph styles first: changing a block format lays the block out again, and the
    // layout's formats set afterwards must be the ones it keeps.
    struct Formats
    {
        QTextBlock block;
        QList<QTextLayout::FormatRange> ranges;
        bool newBlockFormat = false;
        bool newRuns = false;
    };
    QList<Formats> formats;
    QList<std::pair<int, QTextBlockFormat>> blockFormats;
    const QColor linkColor = q->palette().color(QPalette::Link);
    // A document-wide direction is the layout's answer without any search.
    const bool findsDirection = document->defaultTextOption().textDirection() == Qt::LayoutDirectionAuto;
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
            if (run.attributes.link()) {
                // Links look like links wherever the palette puts them.
                range.format.setForeground(linkColor);
                range.format.setFontUnderline(true);
            }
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
        QTextBlockFormat blockFormat = highlight->paragraph ? highlight->paragraph->blockFormat() : QTextBlockFormat();
        // Left to the layout, the direction is searched for in the paragraph's text each time the
        // layout lays it out or only moves it, and a keystroke moves every paragraph from the
        // layout's last checkpoint above it (up to some 2,000 pixels of them).
        if (findsDirection) {
            const qsizetype own = qBound<qsizetype>(0, length, text.size() - position);
            blockFormat.setLayoutDirection(paragraphDirection(QStringView(text).sliced(position, own)));
        }
        if (block.blockFormat() != blockFormat) {
            blockFormats.append({number, blockFormat});
            blockRanges.newBlockFormat = true;
        }
        // What the layout does not draw can change too: the box under an empty line of a code
        // block comes from its line feed's attributes.
        const auto *before = dynamic_cast<const BlockHighlight *>(block.userData());
        blockRanges.newRuns = !before
            || !std::equal(before->runs.cbegin(), before->runs.cend(), highlight->runs.cbegin(), highlight->runs.cend(),
                [](const AttributeRuns::Run &a, const AttributeRuns::Run &b) {
                    return a.range == b.range && a.attributes == b.attributes;
                });
        block.setUserData(highlight);
        formats.append(blockRanges);
    }
    if (deferBlockFormats && !blockFormats.isEmpty()) {
        // Inside the document's change notice paragraph formats cannot change: these
        // paragraphs are done again once the edit is complete.
        deferredFirstBlock = deferredFirstBlock < 0 ? firstBlock : qMin(deferredFirstBlock, firstBlock);
        deferredLastBlock = qMax(deferredLastBlock, lastBlock);
        return;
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
    // Paragraphs whose look stays as it was keep their layout: setting formats or marking them
    // lays them out again, and an edit highlights more than it changes (the blank lines around
    // it, the rest of a code block).
    qsizetype changedStart = -1;
    qsizetype changedEnd = -1;
    int changedBlocks = 0;
    for (const Formats &blockRanges : std::as_const(formats)) {
        QTextLayout *layout = blockRanges.block.layout();
        const bool newRanges = layout->formats() != blockRanges.ranges;
        if (newRanges)
            layout->setFormats(blockRanges.ranges);
        if (!newRanges && !blockRanges.newBlockFormat && !blockRanges.newRuns)
            continue;
        if (changedStart < 0)
            changedStart = blockRanges.block.position();
        changedEnd = blockRanges.block.position() + blockRanges.block.length();
        ++changedBlocks;
    }
    if (changedStart >= 0)
        document->markContentsDirty(int(changedStart), int(changedEnd - changedStart));
    if (document->isModified() != wasModified)
        document->setModified(wasModified);
    applyingFormats = false;

    ++statistics.runs;
    if (whole)
        ++statistics.wholeRuns;
    statistics.lastFirstBlock = firstBlock;
    statistics.lastBlockCount = lastBlock - firstBlock + 1;
    statistics.lastChangedBlockCount = changedBlocks;
    // After an edit the layout repaints the paragraphs it laid out again; a whole pass may
    // change boxes drawn under the text anywhere.
    if (whole)
        q->viewport()->update();
}

void KivTextView::updateColors()
{
    if (d->isUpdatingColors || !d->canUpdateColors)
        return;
    d->isUpdatingColors = true;
    d->multilineCacheValid = false;
    d->pendingRemoved.clear();
    const int count = document()->blockCount();
    if (count <= Private::wholePassBlocks) {
        d->backgroundFrom = QTextCursor();
        d->highlightBlocks(0, count - 1, true, d->currentMultilineRanges());
    } else {
        // A long text: its first paragraphs and its last (where a note's caret waits) now, the
        // rest in slices, so that opening a long note never holds the program up.
        const int slice = Private::sliceBlocks;
        d->highlightBlocks(0, slice - 1, true, d->currentMultilineRanges());
        d->highlightBlocks(count - slice, count - 1, false, d->currentMultilineRanges());
        d->backgroundFrom = QTextCursor(document()->findBlockByNumber(slice));
        d->backgroundTo = QTextCursor(document()->findBlockByNumber(count - slice));
        d->statistics.longestSliceCharacters = 0;
        d->scheduleBackgroundHighlighting();
    }
    d->isUpdatingColors = false;
}

int KivTextView::Private::sliceLast(int first, int end, int mostBlocks) const
{
    QTextBlock block = q->document()->findBlockByNumber(first);
    qsizetype characters = block.length();
    int last = first;
    for (block = block.next(); block.isValid() && last + 1 < end && last + 1 - first < mostBlocks;
         block = block.next()) {
        characters += block.length();
        if (characters > sliceCharacters)
            break;
        ++last;
    }
    return last;
}

void KivTextView::Private::scheduleBackgroundHighlighting()
{
    if (backgroundScheduled)
        return;
    backgroundScheduled = true;
    QTimer::singleShot(0, q, [this] { highlightInBackground(); });
}

void KivTextView::Private::highlightInBackground()
{
    backgroundScheduled = false;
    if (backgroundFrom.isNull() || !canUpdateColors) {
        backgroundFrom = QTextCursor();
        return;
    }
    // While the layout makes its way through the text, it highlights the slice ahead of it.
    if (isUpdatingColors || (layoutNext >= 0 && q->isVisible())) {
        scheduleBackgroundHighlighting();
        return;
    }
    const int first = backgroundFrom.block().blockNumber();
    const int end = backgroundTo.block().blockNumber();
    if (first >= end) {
        backgroundFrom = QTextCursor();
        return;
    }
    highlightSlice(first, sliceLast(first, end, sliceBlocks), end);
    if (!backgroundFrom.isNull())
        scheduleBackgroundHighlighting();
}

void KivTextView::Private::highlightSlice(int first, int last, int end)
{
    isUpdatingColors = true;
    highlightBlocks(first, last, false, currentMultilineRanges());
    isUpdatingColors = false;
    statistics.longestSliceCharacters = qMax(statistics.longestSliceCharacters, blockSpan(first, last).length);
    if (last + 1 >= end)
        backgroundFrom = QTextCursor();
    else
        backgroundFrom.setPosition(q->document()->findBlockByNumber(last + 1).position());
}

void KivTextView::Private::announceHistory()
{
    if (undoStack.canUndo() != couldUndo) {
        couldUndo = undoStack.canUndo();
        Q_EMIT q->undoAvailable(couldUndo);
    }
    if (undoStack.canRedo() != couldRedo) {
        couldRedo = undoStack.canRedo();
        Q_EMIT q->redoAvailable(couldRedo);
    }
}

void KivTextView::Private::highlightingSettingChanged()
{
    // The kept stretches belong to the highlightings they were searched for.
    multilineCacheValid = false;
    multilineCache.clear();
    if (!isUpdatingFormatting)
        q->updateColors();
}

KivTextView::HighlightingStatistics KivTextView::highlightingStatistics() const
{
    return d->statistics;
}

bool KivTextView::hasPendingSlices() const
{
    return d->isLoading() || !d->backgroundFrom.isNull() || !d->conversionFrom.isNull() || (d->layoutNext >= 0 && isVisible());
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

TextAttachmentPatternList KivTextView::textAttachmentPatterns() const
{
    return d->textAttachmentPatterns;
}

void KivTextView::addTextAttachmentPattern(std::shared_ptr<TextAttachmentPattern> pattern)
{
    if (pattern) {
        d->textAttachmentPatterns.append(std::move(pattern));
        // Matches anywhere in the text become attachments with the next edit.
        d->convertWhole = true;
    }
}

void KivTextView::clearTextAttachmentPatterns()
{
    d->textAttachmentPatterns.clear();
}

const QList<std::shared_ptr<SomeKeepingIndention>> &KivTextView::keepingIndentions() const
{
    return d->keepingIndentions;
}

void KivTextView::setKeepingIndentions(const QList<std::shared_ptr<SomeKeepingIndention>> &rules)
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
    const auto isWhitespaceRule = [](const std::shared_ptr<SomeKeepingIndention> &rule) {
        return dynamic_cast<const WhitespaceKeepingIndention *>(rule.get()) != nullptr;
    };
    if (!keep) {
        d->keepingIndentions.removeIf(isWhitespaceRule);
        return;
    }
    if (std::none_of(d->keepingIndentions.cbegin(), d->keepingIndentions.cend(), isWhitespaceRule))
        d->keepingIndentions.append(std::make_shared<WhitespaceKeepingIndention>());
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
    LineNumberRulerView *ruler = lineNumberView();
    setViewportMargins(show ? LineNumberRulerView::ruleThickness : 0, 0, 0, 0);
    ruler->setVisible(show);
    d->placeLineNumbers();
}

bool KivTextView::isAutomaticReplacementsDisabled() const
{
    return d->isAutomaticReplacementsDisabled;
}

void KivTextView::setAutomaticReplacementsDisabled(bool disabled)
{
    d->isAutomaticReplacementsDisabled = disabled;
}

MimeDataReceiverController *KivTextView::mimeDataReceiverController() const
{
    return d->mimeDataReceiverController;
}

void KivTextView::setMimeDataReceiverController(MimeDataReceiverController *controller)
{
    d->mimeDataReceiverController = controller;
}

QStringList KivTextView::readableMimeTypes() const
{
    QStringList types {QStringLiteral("text/plain")};
    if (d->mimeDataReceiverController) {
        for (const QString &type : d->mimeDataReceiverController->mimeTypes()) {
            if (!types.contains(type))
                types.append(type);
        }
    }
    return types;
}

bool KivTextView::canInsertFromMimeData(const QMimeData *source) const
{
    if (!source)
        return false;
    if (d->mimeDataReceiverController && !d->internalDrop)
        return d->mimeDataReceiverController->dragOperation(*source) != Qt::IgnoreAction;
    return source->hasText();
}

void KivTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly())
        return;
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    MimeDataReceiverController *controller = d->mimeDataReceiverController;
    if (!controller || d->internalDrop) {
        // Text moved inside the view, or no receivers: the plain text as it is.
        if (source->hasText())
            d->replaceThroughPatterns(start, end - start, source->text());
        return;
    }
    const std::optional<TextViewContext> context = currentSelectionContext();
    std::optional<QString> pasted;
    if (d->markupMode == MarkupMode::Hide) {
        if (const std::optional<AttributedString> attributed = controller->attributedString(*source, context))
            pasted = attributed->string();
    } else {
        pasted = controller->text(*source, context);
    }
    if (!pasted) {
        QApplication::beep();
        return;
    }
    const std::optional<QString> oldLine = getLine(start);
    const QString &text = d->text;
    const bool padsBefore = start > 0 && !text.at(start - 1).isSpace()
        && !QStringLiteral("{}()[]<>").contains(text.at(start - 1))
        && (start >= text.size() || !text.at(start).isLowSurrogate());
    d->beginStep();
    insertAtCurrentSelection(*pasted);
    d->clearIndentationPatterns(*pasted, oldLine, start, padsBefore ? 1 : 0);
    d->endStep();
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

bool KivTextView::isFocused() const
{
    return d->isFocused;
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

void KivTextView::setHistoryClock(std::function<qint64()> clock, qint64 pauseInterval)
{
    d->undoStack.setClock(std::move(clock));
    d->undoStack.setPauseInterval(pauseInterval);
}

void KivTextView::undo()
{
    const std::optional<QList<TextEdit>> edits = d->undoStack.undo();
    if (!edits) {
        QApplication::beep();
        return;
    }
    for (auto edit = edits->crbegin(); edit != edits->crend(); ++edit)
        d->applySourceChange(edit->position, edit->inserted.size(), edit->removed);
    d->announceHistory();
}

void KivTextView::redo()
{
    const std::optional<QList<TextEdit>> edits = d->undoStack.redo();
    if (!edits) {
        QApplication::beep();
        return;
    }
    for (const TextEdit &edit : *edits)
        d->applySourceChange(edit.position, edit.removed.size(), edit.inserted);
    d->announceHistory();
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
    if (!isReadOnly() && d->handleKey(event)) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & Qt::ShiftModifier)
        && !isReadOnly()) {
        // A line break inside a paragraph would read back as a character the user never saw.
        d->beginStep();
        textCursor().insertText(QStringLiteral("\n"));
        d->endStep();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
    // Typing the last character of a match shows it as an attachment at once.
    d->convertAttachments();
    if (d->enableCompletions)
        showOrHideCompletions();
}

void KivTextView::inputMethodEvent(QInputMethodEvent *event)
{
    QTextEdit::inputMethodEvent(event);
    d->convertAttachments();
}

bool KivTextView::Private::handleKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (enableCompletions && completionWindow && completionWindow->isVisible()) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chooseCompletion();
            return true;
        case Qt::Key_Escape:
            closeCompletions();
            return true;
        case Qt::Key_Down:
            completionWindow->moveSelectionDown();
            return true;
        case Qt::Key_Up:
            completionWindow->moveSelectionUp();
            return true;
        default:
            break;
        }
    }
    if (key == Qt::Key_Space && modifiers == Qt::NoModifier && q->exclusivelySelectedAttachment()) {
        q->quickLookCurrentAttachment();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        q->insertNewline();
        return true;
    }
    const bool increase = (key == Qt::Key_BracketRight && modifiers == Qt::ControlModifier)
        || (key == Qt::Key_Tab && modifiers == Qt::NoModifier
            && (q->textCursor().hasSelection() || hasIndentionableTextAtCurrentSelection()));
    if (increase) {
        q->increaseIndention();
        return true;
    }
    const bool decrease = (key == Qt::Key_BracketLeft && modifiers == Qt::ControlModifier) || key == Qt::Key_Backtab
        || (key == Qt::Key_Tab && modifiers == Qt::ShiftModifier);
    if (decrease) {
        q->decreaseIndention();
        return true;
    }
    return false;
}

void KivTextView::focusInEvent(QFocusEvent *event)
{
    if (!d->isFocused) {
        d->isFocused = true;
        Q_EMIT focusedChanged(true);
    }
    QTextEdit::focusInEvent(event);
}

void KivTextView::focusOutEvent(QFocusEvent *event)
{
    d->closeCompletions();
    if (d->isFocused) {
        d->isFocused = false;
        Q_EMIT focusedChanged(false);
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
    // Shown without an event loop of its own; it goes once closed.
    // (its chosen item acts before the deferred deletion).
    QMenu *shown = menu.release();
    connect(shown, &QMenu::aboutToHide, shown, &QObject::deleteLater);
    shown->popup(event->globalPos());
}

LineNumberRulerView *KivTextView::lineNumberView() const
{
    if (!d->lineNumberView) {
        d->lineNumberView = new LineNumberRulerView(const_cast<KivTextView *>(this));
        d->lineNumberView->setVisible(d->showLineNumbers);
        d->placeLineNumbers();
    }
    return d->lineNumberView;
}

void KivTextView::Private::placeLineNumbers()
{
    if (!lineNumberView)
        return;
    const QRect contents = q->contentsRect();
    lineNumberView->setGeometry(contents.left(), contents.top(), LineNumberRulerView::ruleThickness, contents.height());
}

void KivTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    d->placeLineNumbers();
    d->placePlaceholder();
}

void KivTextView::paintEvent(QPaintEvent *event)
{
    // Rounded boxes (code blocks) go under the text: one box per stretch, as wide as its lines.
    // They are gathered first: a painter of its own is opened only when one is in sight.
    struct Box
    {
        QRectF rect;
        QColor color;
    };
    QVarLengthArray<Box, 4> boxes;
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QRectF visible = QRectF(event->rect()).translated(-offset);
    QRectF box;
    QColor boxColor;
    double paddingX = 0;
    double paddingY = 0;
    const auto closeBox = [&] {
        if (box.isNull())
            return;
        boxes.append(Box {box.adjusted(-paddingX, -paddingY, paddingX, paddingY).translated(offset), boxColor});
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
    // The first paragraph in sight: near where the last paint began (a keystroke repaints
    // around the caret), else found through the layout's search.
    QTextBlock start = d->paintTop.isNull() ? QTextBlock() : d->paintTop.block();
    for (int steps = 0; start.isValid(); ++steps) {
        const QRectF rect = layout->blockBoundingRect(start);
        if (steps > 64) {
            start = QTextBlock();
        } else if (rect.top() > visible.top() && start.previous().isValid()) {
            start = start.previous();
            continue;
        } else if (rect.bottom() < visible.top() && start.next().isValid()) {
            start = start.next();
            continue;
        }
        break;
    }
    if (!start.isValid())
        start = cursorForPosition(event->rect().topLeft()).block();
    d->paintTop = QTextCursor(start);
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
            closeBox();
            continue;
        }
        if (!box.isNull() && *color != boxColor)
            closeBox();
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
    closeBox();
    if (!boxes.isEmpty()) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (const Box &each : std::as_const(boxes)) {
            painter.setBrush(each.color);
            painter.drawRoundedRect(each.rect, 4, 4);
        }
    }
    QTextEdit::paintEvent(event);
}

// Attachments ----------------------------------------------------------------------------

TextAttachmentPointer KivTextView::attachmentAt(qsizetype position) const
{
    if (position < 0 || position >= d->text.size() || d->text.at(position) != QChar::ObjectReplacementCharacter)
        return {};
    return d->recordedAttachmentAt(position);
}

QString KivTextView::substringWithStringAttachments(qsizetype position, qsizetype length) const
{
    position = qBound<qsizetype>(0, position, d->text.size());
    length = qBound<qsizetype>(0, length, d->text.size() - position);
    const qsizetype start = d->toSource(position);
    return d->source.mid(start, d->toSource(position + length) - start);
}

void KivTextView::Private::verifyAttachmentTexts()
{
    // A cell may have changed the text its attachment carries in place: each such text is a
    // change of the text as typed, and all of them one step.
    bool changed = false;
    qsizetype shift = 0;
    undoStack.beginGroup();
    for (AttachmentSpan &span : spans) {
        span.sourcePosition += shift;
        const std::optional<QString> attached = TextAttachments::sourceText(span.attachment);
        if (!attached || QStringView(source).sliced(span.sourcePosition, span.sourceLength) == QStringView(*attached))
            continue;
        const TextEdit edit = trimmed(span.sourcePosition, source.sliced(span.sourcePosition, span.sourceLength), *attached);
        source.replace(span.sourcePosition, span.sourceLength, *attached);
        shift += attached->size() - span.sourceLength;
        span.sourceLength = attached->size();
        if (!applyingUndo)
            undoStack.record(edit);
        changed = true;
    }
    undoStack.endGroup();
    if (!changed)
        return;
    announceHistory();
    q->updatePlaceholderVisibility();
    Q_EMIT q->textDidChange();
}

void KivTextView::updateAttachments()
{
    if (!d->textAttachmentPatterns.isEmpty()) {
        QTextCursor cursor(document());
        bool editing = false;
        const QTextCharFormat attachmentFormat = TextAttachments::characterFormat();
        for (qsizetype index = 0; index < d->spans.size(); ++index) {
            const Private::AttachmentSpan span = d->spans.at(index);
            const std::optional<QString> text = TextAttachments::sourceText(span.attachment);
            if (!text)
                continue;
            TextAttachmentPointer replacement;
            for (const std::shared_ptr<TextAttachmentPattern> &pattern : std::as_const(d->textAttachmentPatterns)) {
                replacement = pattern->textAttachment(*text, TextRange {span.layoutPosition, 1}, d->text);
                if (dynamic_cast<TextContainingTextAttachment *>(replacement.get()))
                    break;
                replacement.reset();
            }
            if (!replacement)
                continue;
            // A cell that already drew this very text in this font would look the same.
            const auto *lazy = dynamic_cast<const LazyUpdatableTextAttachmentCell *>(replacement->cell().get());
            if (lazy && lazy->lastDrawnFont() == d->basicFont && lazy->lastDrawnText() == *text)
                continue;
            static_cast<TextContainingTextAttachment &>(*replacement).setText(*text);
            replacement->cell()->setFont(d->basicFont);
            if (!editing) {
                cursor.beginEditBlock();
                editing = true;
            }
            // Recorded first: the character keeps its format, and setting it again is what has
            // the document lay it out and highlight it once more, with the new attachment.
            d->spans[index].attachment = replacement;
            cursor.setPosition(int(span.layoutPosition));
            cursor.setPosition(int(span.layoutPosition + 1), QTextCursor::KeepAnchor);
            cursor.setCharFormat(attachmentFormat);
        }
        if (editing)
            cursor.endEditBlock();
    }
    // A cell may have changed the text its attachment carries without any other change.
    d->verifyAttachmentTexts();
    viewport()->update();
}

void KivTextView::Private::customizeAttachmentAttributes(AttributeRuns &runs, TextRange extent) const
{
    const auto first = std::lower_bound(spans.cbegin(), spans.cend(), extent.location,
        [](const AttachmentSpan &span, qsizetype position) { return span.layoutPosition < position; });
    for (auto it = first; it != spans.cend(); ++it) {
        const AttachmentSpan &span = *it;
        if (span.layoutPosition >= extent.location + extent.length)
            break;
        const std::optional<QString> attached = TextAttachments::sourceText(span.attachment);
        for (const std::shared_ptr<TextAttachmentPattern> &pattern : textAttachmentPatterns) {
            const TextRange range {span.layoutPosition, 1};
            if (!pattern->textAttachment(attached.value_or(QString()), range, text))
                continue;
            if (const auto *customizable = dynamic_cast<const CustomizableAttributes *>(pattern.get()))
                customizable->customizeAttributes(runs, text, range);
            break;
        }
    }
}

QString KivTextView::Private::linkAt(const QPoint &viewportPoint) const
{
    const QPointF point = QPointF(viewportPoint) + QPointF(q->horizontalScrollBar()->value(), q->verticalScrollBar()->value());
    const int hit = q->document()->documentLayout()->hitTest(point, Qt::ExactHit);
    if (hit < 0)
        return {};
    return q->attributesAt(hit).link().value_or(QString());
}

QString KivTextView::linkAt(const QPoint &viewportPoint) const
{
    return d->linkAt(viewportPoint);
}

void KivTextView::setLinkOpener(std::function<void(const QUrl &)> opener)
{
    d->linkOpener = std::move(opener);
}

bool KivTextView::opensLinkOnClick(Qt::KeyboardModifiers modifiers) const
{
    // An editable view places the caret on a plain click; Ctrl+click follows the link. A view
    // that only shows its text follows links on any click.
    modifiers &= ~Qt::KeypadModifier;
    return modifiers == Qt::ControlModifier || (isReadOnly() && modifiers == Qt::NoModifier);
}

void KivTextView::openLink(const QString &link)
{
    // A target without a scheme ("example.com") is read as a web address, as a browser does.
    const QUrl url = QUrl::fromUserInput(link);
    if (!url.isValid() || url.isRelative())
        return;
    if (d->linkOpener) {
        d->linkOpener(url);
        return;
    }
    if (const Result<void> opened = platform::UrlOpener::open(url); !opened)
        qCWarning(lcFoundation) << "Could not open a link:" << opened.error().localizedDescription();
}

void KivTextView::mouseMoveEvent(QMouseEvent *event)
{
    const bool overLink = opensLinkOnClick(event->modifiers()) && !d->linkAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : (isReadOnly() ? Qt::ArrowCursor : Qt::IBeamCursor));
    QTextEdit::mouseMoveEvent(event);
}

void KivTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && opensLinkOnClick(event->modifiers())) {
        const QString link = d->linkAt(event->position().toPoint());
        if (!link.isEmpty()) {
            event->accept();
            openLink(link);
            return;
        }
    }
    if (event->button() == Qt::LeftButton) {
        const QPointF point = event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
        const int hit = document()->documentLayout()->hitTest(point, Qt::FuzzyHit);
        for (const int position : {hit, hit - 1}) {
            const TextAttachmentPointer attachment = attachmentAt(position);
            if (!attachment || !attachment->cell())
                continue;
            const QTextBlock block = document()->findBlock(position);
            const QTextLayout *layout = block.layout();
            const int offset = position - block.position();
            const QTextLine line = layout->lineForTextPosition(offset);
            if (!line.isValid())
                continue;
            const QRectF blockRect = document()->documentLayout()->blockBoundingRect(block);
            const qreal left = blockRect.left() + line.cursorToX(offset);
            const qreal right = blockRect.left() + line.cursorToX(offset + 1);
            const QRectF rect(left, blockRect.top() + line.y(), right - left, line.height());
            if (rect.contains(point) && attachment->cell()->click(*this, *attachment)) {
                event->accept();
                return;
            }
        }
    }
    QTextEdit::mousePressEvent(event);
}

// Kept indentation -------------------------------------------------------------------------

QList<const SomeKeepingIndention *> KivTextView::Private::indentionRules() const
{
    QList<const SomeKeepingIndention *> rules;
    for (const std::shared_ptr<SomeKeepingIndention> &rule : keepingIndentions) {
        if (rule)
            rules.append(rule.get());
    }
    for (const std::shared_ptr<TextAttachmentPattern> &pattern : textAttachmentPatterns) {
        if (const auto *rule = dynamic_cast<const SomeKeepingIndention *>(pattern.get()))
            rules.append(rule);
    }
    for (const std::shared_ptr<const Highlighting> &pattern : highlightingPatterns) {
        if (const auto *rule = dynamic_cast<const SomeKeepingIndention *>(pattern.get()))
            rules.append(rule);
    }
    return rules;
}

std::optional<QString> KivTextView::indention(const QString &line) const
{
    std::optional<QString> best;
    for (const SomeKeepingIndention *rule : d->indentionRules()) {
        const std::optional<QString> proposal = rule->indention(line);
        // Longest first; on a tie the earlier rule stays.
        if (proposal && (!best || proposal->size() > best->size()))
            best = proposal;
    }
    return best;
}

std::optional<KivTextView::ExistingIndentation> KivTextView::indentionOf(const QString &line) const
{
    std::optional<ExistingIndentation> best;
    for (const SomeKeepingIndention *some : d->indentionRules()) {
        const auto *rule = dynamic_cast<const KeepingIndention *>(some);
        if (!rule)
            continue;
        const std::optional<QString> indentation = rule->indentation(line);
        if (indentation && (!best || indentation->size() > best->string.size()))
            best = ExistingIndentation {rule, *indentation};
    }
    return best;
}

bool KivTextView::Private::hasIndentionableTextAtCurrentSelection() const
{
    const std::optional<QString> line = q->getLine(q->textCursor().selectionStart());
    return line && q->indention(*line);
}

void KivTextView::insertNewline()
{
    if (isReadOnly())
        return;
    d->beginStep();
    QTextCursor cursor = textCursor();
    cursor.insertText(QStringLiteral("\n"));
    setTextCursor(cursor);
    const qsizetype caret = cursor.position();
    const QTextBlock previous = document()->findBlock(int(caret - 1));
    const qsizetype previousStart = previous.position();
    const QString previousLine = substringWithStringAttachments(previousStart, caret - 1 - previousStart);
    if (const std::optional<QString> proposal = indention(previousLine)) {
        if (*proposal != previousLine) {
            const QTextBlock current = cursor.block();
            const qsizetype lineEnd = current.position() + current.length() - 1;
            if (!substringWithStringAttachments(caret, lineEnd - caret).startsWith(*proposal)) {
                cursor.insertText(*proposal);
                setTextCursor(cursor);
            }
        } else {
            // Nothing but the prefix: the list (or the indentation) ends here.
            QTextCursor removal(document());
            removal.setPosition(int(previousStart));
            removal.setPosition(int(caret), QTextCursor::KeepAnchor);
            removal.removeSelectedText();
            setTextCursor(removal);
        }
    }
    d->endStep();
}

void KivTextView::increaseIndention()
{
    if (d->indent.kind == Indent::Kind::Disabled) {
        QApplication::beep();
        return;
    }
    transformSelectedLine([](const QString &line) -> QString { return QLatin1Char('\t') + line; });
}

void KivTextView::decreaseIndention()
{
    const Indent indent = d->indent;
    if (indent.kind == Indent::Kind::Disabled) {
        QApplication::beep();
        return;
    }
    transformSelectedLine([indent](const QString &line) {
        if (indent.kind == Indent::Kind::Tabs)
            return line.startsWith(QLatin1Char('\t')) ? line.sliced(1) : line;
        const QString unit(indent.size, QLatin1Char(' '));
        return indent.size > 0 && line.startsWith(unit) ? line.sliced(indent.size) : line;
    });
}

// Editing operations -----------------------------------------------------------------------

QList<TextAttachmentPointer> KivTextView::Private::replaceThroughPatterns(
    qsizetype position, qsizetype length, const QString &string)
{
    beginStep();
    replaceText(position, length, string);
    QList<TextAttachmentPointer> made = convertAttachments();
    endStep();
    return made;
}

QList<TextAttachmentPointer> KivTextView::insertAtCurrentSelection(const QString &string)
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    const QString &text = d->text;
    const auto needsSpace = [](QChar c) { return !c.isSpace() && !QStringLiteral("{}()[]<>").contains(c); };
    QString padded = string;
    const bool onBoundaries = !(start > 0 && start < text.size() && text.at(start).isLowSurrogate())
        && !(end > 0 && end < text.size() && text.at(end).isLowSurrogate());
    if (onBoundaries) {
        if (start > 0 && needsSpace(text.at(start - 1)))
            padded.prepend(QLatin1Char(' '));
        if (end < text.size() && needsSpace(text.at(end)))
            padded.append(QLatin1Char(' '));
    }
    return d->replaceThroughPatterns(start, end - start, padded);
}

void KivTextView::properlyReplaceCharacters(qsizetype position, qsizetype length, const QString &string)
{
    position = qBound<qsizetype>(0, position, d->text.size());
    length = qBound<qsizetype>(0, length, d->text.size() - position);
    d->replaceThroughPatterns(position, length, string);
}

std::optional<QString> KivTextView::getLine(qsizetype location) const
{
    if (location < 0 || location > d->text.size())
        return std::nullopt;
    const TextRange range = getLineRange(location, false);
    return substringWithStringAttachments(range.location, range.length);
}

TextRange KivTextView::getLineRange(qsizetype location, bool includingNewLineCharacter) const
{
    location = qBound<qsizetype>(0, location, d->text.size());
    const QTextBlock block = document()->findBlock(int(location));
    if (!block.isValid())
        return TextRange {location, 0};
    const qsizetype length = block.length() - 1;
    return TextRange {block.position(), length + (includingNewLineCharacter && block.next().isValid() ? 1 : 0)};
}

void KivTextView::transformSelectedText(const std::function<QString(const QString &)> &transform)
{
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    const qsizetype end = cursor.selectionEnd();
    d->replaceThroughPatterns(start, end - start, transform(substringWithStringAttachments(start, end - start)));
}

void KivTextView::transformSelectedLine(const std::function<QString(const QString &)> &transform)
{
    if (isReadOnly())
        return;
    const QTextCursor cursor = textCursor();
    const bool hadSelection = cursor.hasSelection();
    const qsizetype selectionStart = cursor.selectionStart();
    // A selection that ends right after a line break leaves the next line alone.
    const qsizetype selectionLast = hadSelection ? cursor.selectionEnd() - 1 : selectionStart;
    const QTextBlock first = document()->findBlock(int(selectionStart));
    QTextBlock last = document()->findBlock(int(qMax(selectionStart, selectionLast)));
    if (!first.isValid())
        return;
    if (!last.isValid())
        last = document()->lastBlock();
    const qsizetype start = first.position();
    const qsizetype end = last.position() + last.length() - 1;
    const QStringList lines = substringWithStringAttachments(start, end - start).split(QLatin1Char('\n'));
    QStringList transformed;
    transformed.reserve(lines.size());
    for (const QString &line : lines)
        transformed.append(transform(line));
    const QString joined = transformed.join(QLatin1Char('\n'));
    const qsizetype sourceStart = d->toSource(start);
    const qsizetype sourceCaret = d->toSource(cursor.position());
    const qsizetype delta = joined.size() - (d->toSource(end) - sourceStart);
    d->beginStep();
    d->replaceThroughPatterns(start, end - start, joined);
    d->endStep();
    if (!hadSelection) {
        // The caret keeps its place in the text after the line's changed prefix.
        QTextCursor caret(document());
        caret.setPosition(int(d->toLayout(qBound(sourceStart, sourceCaret + delta, sourceStart + joined.size()))));
        setTextCursor(caret);
    } else {
        QTextCursor selection(document());
        selection.setPosition(int(start));
        selection.setPosition(int(d->toLayout(d->toSource(start) + joined.size())), QTextCursor::KeepAnchor);
        setTextCursor(selection);
    }
}

void KivTextView::perform(const TextTransformer &transformer)
{
    // A command meant for a selection does nothing without one.
    if (transformer.needsSelection() && !textCursor().hasSelection())
        return;
    transformSelectedText([&transformer](const QString &text) { return transformer.transform(text); });
}

void KivTextView::perform(const LineTransformer &transformer)
{
    qsizetype index = 0;
    transformSelectedLine([&transformer, &index](const QString &line) { return transformer.transform(line, index++); });
}

QMimeData *KivTextView::createMimeDataFromSelection() const
{
    // Copies and drags carry the text as written: attachments turned back into their text.
    auto *data = new QMimeData;
    const QTextCursor cursor = textCursor();
    data->setText(
        substringWithStringAttachments(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()));
    return data;
}

void KivTextView::pasteFromClipboard()
{
    if (const QMimeData *data = QApplication::clipboard()->mimeData())
        insertFromMimeData(data);
    else
        QApplication::beep();
}

void KivTextView::Private::clearIndentationPatterns(
    const QString &pasted, const std::optional<QString> &oldLine, qsizetype pasteLocation, qsizetype paddingBefore)
{
    if (!oldLine)
        return;
    const std::optional<ExistingIndentation> oldIndentation = q->indentionOf(*oldLine);
    if (!oldIndentation)
        return;
    const QString pastedFirstLine = pasted.section(QLatin1Char('\n'), 0, 0);
    const std::optional<ExistingIndentation> pastedIndentation = q->indentionOf(pastedFirstLine);
    if (!pastedIndentation || typeid(*pastedIndentation->rule) != typeid(*oldIndentation->rule))
        return;
    static const QRegularExpression leadingSpace(QStringLiteral("^\\s+"));
    QString stripped = pasted;
    stripped.remove(leadingSpace);
    const QString firstLine = stripped.section(QLatin1Char('\n'), 0, 0);
    const QString leading = leadingSpace.match(*oldLine).captured(0);
    // The old line up to where the paste went: what comes after it stays after the pasted text
    // rather than being repeated.
    const TextRange lineRange = q->getLineRange(pasteLocation, false);
    const qsizetype lineSourceStart = toSource(lineRange.location);
    const qsizetype pasteSource = toSource(pasteLocation);
    const QString head = oldLine->left(pasteSource - lineSourceStart);
    const QString rest = head.startsWith(oldIndentation->string) ? head.sliced(oldIndentation->string.size()) : head;
    const QString replacement = rest.trimmed().isEmpty() ? QString(leading + firstLine)
                                                         : QString(head + QLatin1Char('\n') + leading + firstLine);
    const qsizetype replacedSourceEnd = pasteSource + paddingBefore + pastedFirstLine.size();
    const qsizetype replacedEnd = toLayout(replacedSourceEnd);
    replaceThroughPatterns(lineRange.location, replacedEnd - lineRange.location, replacement);
}

std::optional<TextViewContext> KivTextView::currentSelectionContext() const
{
    const std::optional<QString> line = getLine(textCursor().selectionStart());
    if (!line)
        return TextViewContext {};
    return TextViewContext {const_cast<KivTextView *>(this), *line};
}

// Dragging ------------------------------------------------------------------------------

void KivTextView::dropEvent(QDropEvent *event)
{
    // A drop goes in once, here, and only into an editable view.
    if (isReadOnly() || !event->mimeData()) {
        event->ignore();
        return;
    }
    MimeDataReceiverController *controller = d->mimeDataReceiverController;
    // A drag out of this view starts from its viewport, which Qt's text edit makes the source.
    const bool ownDrag = event->source() == this || event->source() == viewport();
    if (!controller || ownDrag) {
        d->internalDrop = ownDrag;
        // A move within the view takes the selection out and puts the text in at the drop in one
        // edit of the document: the attachments of the stretch taken out are those that went.
        if (ownDrag && event->dropAction() == Qt::MoveAction) {
            d->takenFrom = textCursor().selectionStart();
            d->takenTo = textCursor().selectionEnd();
        }
        d->beginStep();
        QTextEdit::dropEvent(event);
        d->takenFrom = d->takenTo = -1;
        d->endStep();
        d->internalDrop = false;
        return;
    }
    setTextCursor(cursorForPosition(event->position().toPoint()));
    const std::optional<QString> text = controller->text(*event->mimeData(), currentSelectionContext());
    if (!text) {
        QApplication::beep();
        event->ignore();
        return;
    }
    insertAtCurrentSelection(*text);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus();
}

// Attachment selection and preview ------------------------------------------------------------

TextAttachmentPointer KivTextView::exclusivelySelectedAttachment() const
{
    const QTextCursor cursor = textCursor();
    if (cursor.selectionEnd() - cursor.selectionStart() != 1)
        return {};
    return attachmentAt(cursor.selectionStart());
}

bool KivTextView::isAttachmentSelected(const std::function<bool(const TextAttachment &)> &predicate) const
{
    const QTextCursor cursor = textCursor();
    for (qsizetype i = cursor.selectionStart(); i < cursor.selectionEnd(); ++i) {
        const TextAttachmentPointer attachment = attachmentAt(i);
        if (attachment && predicate(*attachment))
            return true;
    }
    return false;
}

std::optional<qsizetype> KivTextView::indexOfAttachment(const std::function<bool(const TextAttachment &)> &predicate)
{
    std::optional<qsizetype> last;
    for (const Private::AttachmentSpan &span : std::as_const(d->spans)) {
        if (span.attachment && predicate(*span.attachment))
            last = span.layoutPosition;
    }
    // The last one ends up selected, and its position is the answer.
    if (last)
        setTextCursor(cursorAtRange(*last, 1));
    return last;
}

QTextCursor KivTextView::cursorAtRange(qsizetype position, qsizetype length) const
{
    QTextCursor cursor(document());
    cursor.setPosition(int(position));
    cursor.setPosition(int(position + length), QTextCursor::KeepAnchor);
    return cursor;
}

std::optional<PreviewItem> KivTextView::previewItem() const
{
    const TextAttachmentPointer attachment = exclusivelySelectedAttachment();
    if (!attachment)
        return std::nullopt;
    const auto *container = dynamic_cast<const PreviewItemContainer *>(attachment->cell().get());
    return container ? container->previewItem() : std::nullopt;
}

void KivTextView::quickLookCurrentAttachment()
{
    const std::optional<PreviewItem> item = previewItem();
    if (!item)
        return;
    if (!d->previewWindow) {
        auto *window = new QWidget(this, Qt::Tool);
        window->setObjectName(QStringLiteral("attachmentPreview"));
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        auto *image = new QLabel(window);
        image->setObjectName(QStringLiteral("previewImage"));
        image->setAlignment(Qt::AlignCenter);
        auto *name = new QLabel(window);
        name->setObjectName(QStringLiteral("previewName"));
        // A name from outside is shown as it is.
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(image, 1);
        layout->addWidget(name);
        d->previewWindow = window;
    }
    QWidget *window = d->previewWindow;
    auto *image = window->findChild<QLabel *>(QStringLiteral("previewImage"));
    auto *name = window->findChild<QLabel *>(QStringLiteral("previewName"));
    image->setPixmap(QPixmap::fromImage(item->image));
    image->setAccessibleName(item->name);
    name->setText(item->name);
    window->setWindowTitle(item->name);
    window->adjustSize();
    window->show();
    window->raise();
}

QWidget *KivTextView::attachmentPreviewWindow() const
{
    return d->previewWindow;
}

// Completions ----------------------------------------------------------------------------

CompletionController &KivTextView::completionController()
{
    return d->completionController;
}

CompletionWindow *KivTextView::completionWindow() const
{
    return d->completionWindow;
}

QString KivTextView::Private::textBeforeCaret() const
{
    const qsizetype caret = q->textCursor().selectionStart();
    const TextRange line = q->getLineRange(caret, false);
    return q->substringWithStringAttachments(line.location, caret - line.location);
}

void KivTextView::showOrHideCompletions()
{
    const QList<std::shared_ptr<Completion>> fitting = d->completionController.completions(d->textBeforeCaret());
    if (fitting.isEmpty()) {
        d->closeCompletions();
        return;
    }
    if (!d->completionWindow) {
        d->completionWindow = new CompletionWindow(this);
        connect(d->completionWindow, &CompletionWindow::chosen, this, [this] { d->chooseCompletion(); });
    }
    CompletionWindow *window = d->completionWindow;
    window->setListFont(d->basicFont);
    window->setCompletions(fitting);
    // Under the selection, its left edge at the selection's.
    const QRect caret = cursorRect(cursorAtRange(textCursor().selectionStart(), 0));
    window->move(viewport()->mapToGlobal(caret.bottomLeft()));
    window->show();
}

void KivTextView::Private::closeCompletions()
{
    if (completionWindow)
        completionWindow->hide();
}

void KivTextView::Private::chooseCompletion()
{
    const std::shared_ptr<Completion> completion = completionWindow ? completionWindow->selectedCompletion() : nullptr;
    closeCompletions();
    if (!completion || q->isReadOnly())
        return;
    const QString insertion = completion->insertion(textBeforeCaret());
    if (insertion.isEmpty())
        return;
    // The selected characters, if any, stay after the inserted text.
    beginStep();
    QTextCursor cursor(q->document());
    cursor.setPosition(q->textCursor().selectionStart());
    cursor.insertText(insertion);
    q->setTextCursor(cursor);
    endStep();
}

#include "KivTextView.moc"
