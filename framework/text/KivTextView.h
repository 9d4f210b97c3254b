#pragma once

#include "framework/text/AttributedStringBuilder.h"
#include "framework/text/MarkupMode.h"
#include "framework/text/MimeDataReceiver.h"
#include "framework/text/TextAttachmentPattern.h"

#include <QLabel>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class CompletionController;
class CompletionWindow;
class KeepingIndention;
class LineNumberRulerView;
class LineTransformer;
class SomeKeepingIndention;
class TextTransformer;

// A label shown over an empty text view: plain text, never selectable, and clicks go through
// to the view underneath.
class KivPlaceholderLabel : public QLabel
{
    Q_OBJECT

public:
    explicit KivPlaceholderLabel(const QString &text = {}, QWidget *parent = nullptr);
};

// The framework's text view: plain text, styled live by an ordered list of highlightings.
//
// The document holds exactly what the user typed; every look (fonts, colours, paragraph
// spacing, markup greyed out or hidden) lives in the layout and in block formats, never in
// the text. Highlighting never enters the undo history: the view keeps its own history of
// text changes, so one edit is one undo step and undoing restores the text exactly.
//
// Each highlighted paragraph's format also carries its direction, found as the layout would
// find it (its first strong character), so that the layout does not search the paragraph's text
// for it whenever it lays the paragraph out or moves it. A paragraph whose look a run leaves as
// it was is not laid out again.
//
// After an edit only what the edit can affect is highlighted again: the changed paragraphs,
// widened to the whole of any multi-line stretch (a code block) that covers them, to the
// stretches whose pairing the edit changed, and over blank lines that a stretch may span. A
// whole pass runs when the text is set or when patterns, fonts, paragraph style or the markup
// mode change (through updateColors()); over a long text (more than 2,000 paragraphs) it does
// the first and last paragraphs at once and the rest in slices while the event loop runs.
// An edit reads back only the stretch the document reports changed, and the view neither
// compares nor searches the whole text per keystroke; it changes its text as typed in place,
// so only a caller still holding an earlier text() makes that change copy it.
//
// Matches of the attachment patterns are shown as attachments: objects in place of one
// character each, which keep the text they stand for. Matches never span a line break: after
// an edit only the lines it touched are searched, and all attachments of one search are made
// in one edit block. A long text set at once gets the attachments of its first and last lines
// then, the rest a slice of lines (one edit) at a time while the event loop runs; its layout
// is made in slices too before the view first scrolls to the caret. text() always gives the
// text with every attachment turned back into that text; positions and ranges of the editing
// operations count in the text as laid out (layoutText()), where an attachment is one
// character.
class KivTextView : public QTextEdit, public TextAttachmentPatternContainer
{
    Q_OBJECT
    Q_PROPERTY(bool focused READ isFocused NOTIFY focusedChanged)

public:
    using MarkupMode = ::MarkupMode;

    // The unit that decreasing the indentation removes from each line.
    struct Indent
    {
        enum class Kind { Spaces, Disabled, Tabs };
        Kind kind = Kind::Tabs;
        int size = 0;
        static Indent spaces(int size) { return Indent {Kind::Spaces, size}; }
        static Indent disabled() { return Indent {Kind::Disabled, 0}; }
        static Indent tabs() { return Indent {Kind::Tabs, 0}; }
        bool operator==(const Indent &) const = default;
    };

    // What the highlighting did so far: runs, whole passes among them, the paragraphs the last
    // run formatted, and how many of them it gave a new look (only those are laid out again).
    struct HighlightingStatistics
    {
        int runs = 0;
        int wholeRuns = 0;
        int lastFirstBlock = -1;
        int lastBlockCount = 0;
        int lastChangedBlockCount = 0;
        // The most characters one slice of a long text's highlighting covered since the text's
        // last whole pass began: bounded whatever the text's length.
        qsizetype longestSliceCharacters = 0;
        // The pieces a very long text went into the document in since it was set, and the most
        // characters one of them carried: bounded whatever the text's length.
        int pieces = 0;
        qsizetype longestPieceCharacters = 0;
    };

    explicit KivTextView(QWidget *parent = nullptr);
    ~KivTextView() override;

    // The text exactly as typed: paragraphs separated by "\n", attachments as their text.
    QString text() const;
    // Replaces the whole text, shows the attachment patterns' matches as attachments, forgets
    // the undo history and highlights everything. A long text (more than 4,096 characters, what
    // fits in a frame) goes into the document in pieces: its first and last paragraphs at once, the
    // rest between them a piece of paragraphs at a time while the event loop runs, each piece
    // with its attachments and highlighting, laid out once. text() is the whole text from the
    // start; layoutText() and the document hold what went in so far. What is typed meanwhile
    // stays where it was typed, and the rest goes in before what is typed at its place.
    void setText(const QString &text);
    // Puts at once what is still to go into the document of a long text just set (for a caller
    // about to compare the document with text()).
    void completeText();
    // Puts the caret at a position of the laid-out text (its end when beyond it). In a long text
    // still going into the document, a position past what went in is taken once the rest is in,
    // unless the caret moved meanwhile; the caret waits at the beginning until then.
    void placeCaret(qsizetype position);
    // Puts the caret at the end of the text and scrolls to it. A long text just set is laid out
    // a slice at a time while the event loop runs, and the view scrolls once that is done.
    void moveCaretToEnd();
    // The text as laid out: each attachment is one object replacement character (U+FFFC).
    QString layoutText() const;
    // The attachment shown at a position of the laid-out text, or none.
    TextAttachmentPointer attachmentAt(qsizetype position) const;
    // The laid-out range with attachments turned back into their text.
    QString substringWithStringAttachments(qsizetype position, qsizetype length) const;

    // Markup handling for the next highlighting run; setting it does not highlight by itself.
    MarkupMode markupMode() const;
    void setMarkupMode(MarkupMode mode);
    Indent indent() const;
    void setIndent(Indent indent);

    // The base text colour of the highlighting: on first read the view's text colour, kept
    // from then on until set.
    QColor basicTextColor() const;
    void setBasicTextColor(const QColor &color);
    // The font of plain text; setting it sets the view's and the placeholder's font and
    // highlights everything (also inside a formatting batch).
    QFont basicFont() const;
    void setBasicFont(const QFont &font);
    // The font of code; the desktop's fixed-pitch font at 13 points unless set.
    QFont basicMonospacedFont() const;
    void setBasicMonospacedFont(const QFont &font);
    std::optional<ParagraphStyle> paragraphStyle() const;
    void setParagraphStyle(const std::optional<ParagraphStyle> &style);

    const HighlightingList &highlightingPatterns() const;
    void setHighlightingPatterns(const HighlightingList &patterns);
    void addHighlightingPattern(std::shared_ptr<const Highlighting> pattern);
    void clearHighlightingPatterns();

    // Between the two, changes of the monospaced font, the patterns and the paragraph style do
    // not highlight; the end highlights once.
    void beginUpdatingFormatting();
    void endUpdatingFormatting();
    bool isUpdatingFormatting() const;
    // Whether highlighting runs at all.
    bool canUpdateColors() const;
    void setCanUpdateColors(bool can);
    // Highlights the whole text (nothing while a run is under way or runs are off).
    virtual void updateColors();
    HighlightingStatistics highlightingStatistics() const;
    // Whether a long text is still going into the document, being highlighted, turned into
    // attachments or laid out a slice at a time.
    bool hasPendingSlices() const;

    // The attributes the highlighting gave the character at the position, and the paragraph
    // style of the paragraph holding it.
    TextAttributes attributesAt(qsizetype position) const;
    std::optional<ParagraphStyle> paragraphStyleAt(qsizetype position) const;
    // The format the character at the position is drawn with.
    QTextCharFormat drawnFormatAt(qsizetype position) const;

    // Attachment patterns: neither adding nor clearing changes what is shown until the next
    // edit or setText().
    TextAttachmentPatternList textAttachmentPatterns() const override;
    QFont textAttachmentFont() const override { return basicFont(); }
    void addTextAttachmentPattern(std::shared_ptr<TextAttachmentPattern> pattern);
    void clearTextAttachmentPatterns();
    // Gives every attachment its pattern's current look (after a cell changed what it shows
    // or the text it carries); a changed text is an edit of its own, undone in one step.
    void updateAttachments();

    // Rules that continue a line's prefix on the next line, besides the attachment and
    // highlighting patterns that are such rules themselves.
    const QList<std::shared_ptr<SomeKeepingIndention>> &keepingIndentions() const;
    void setKeepingIndentions(const QList<std::shared_ptr<SomeKeepingIndention>> &rules);
    // On: a whitespace rule is among the rules (once); off: none is.
    bool keepIndention() const;
    void setKeepIndention(bool keep);
    // The prefix the line after `line` starts with: the longest proposal of all rules (the
    // view's own first, then attachment patterns, then highlighting patterns on a tie).
    std::optional<QString> indention(const QString &line) const;
    struct ExistingIndentation
    {
        const KeepingIndention *rule = nullptr;
        QString string;
    };
    // The longest prefix that a rule recognises in the line, with that rule.
    std::optional<ExistingIndentation> indentionOf(const QString &line) const;
    // Return: a line break, then the prefix the previous line calls for; on a line holding
    // nothing but its prefix, the prefix and the break go again (the list ends).
    void insertNewline();
    // One tab in front of each selected line; off one unit of indent() (beeps when disabled).
    void increaseIndention();
    void decreaseIndention();

    // Editing operations: each is one step of the history.
    // Inserts in place of the selection, with a space on either side where the neighbour is
    // neither white space nor a bracket; answers the attachments made.
    QList<TextAttachmentPointer> insertAtCurrentSelection(const QString &string);
    // Replaces a laid-out range with the text (attachments made of it as usual).
    void properlyReplaceCharacters(qsizetype position, qsizetype length, const QString &string);
    // The line holding the position, without its break, attachments as their text.
    std::optional<QString> getLine(qsizetype location) const;
    // The laid-out range of the line holding the position.
    TextRange getLineRange(qsizetype location, bool includingNewLineCharacter) const;
    void transformSelectedText(const std::function<QString(const QString &)> &transform);
    // Each whole line the selection touches (the caret's line for a caret), the last line break
    // left out; a selection stays over the transformed lines.
    void transformSelectedLine(const std::function<QString(const QString &)> &transform);
    // Runs the wrapping command when it fits the selection (a command that needs a selection
    // is skipped without one).
    void perform(const TextTransformer &transformer);
    void perform(const LineTransformer &transformer);
    // The text of the MIME data through the receivers, inserted and cleaned up (a list item
    // pasted into a list line does not double its marker). Beeps when nothing can be read.
    void pasteFromClipboard();
    // The attachment when the selection is exactly one attachment.
    TextAttachmentPointer exclusivelySelectedAttachment() const;
    bool isAttachmentSelected(const std::function<bool(const TextAttachment &)> &predicate) const;
    // Selects the last attachment the predicate accepts and answers its position.
    std::optional<qsizetype> indexOfAttachment(const std::function<bool(const TextAttachment &)> &predicate);
    // What the preview window would show of the selected attachment (its cell's preview item).
    std::optional<PreviewItem> previewItem() const;
    // Shows the selected attachment's preview item in a small window (the space bar does this);
    // nothing for an attachment without one.
    void quickLookCurrentAttachment();
    QWidget *attachmentPreviewWindow() const;
    // The line-number area (made on first use; shown while showLineNumbers is on).
    LineNumberRulerView *lineNumberView() const;
    // The registered completions, offered while enableCompletions is on.
    CompletionController &completionController();
    // The list under the caret (none before it first opened).
    CompletionWindow *completionWindow() const;
    // Opens the list with the completions that fit the text before the caret, or closes it.
    void showOrHideCompletions();
    // The caret's line, as receivers and filters get it.
    std::optional<TextViewContext> currentSelectionContext() const;

    // Links (the highlighting's link attribute) are drawn in the palette's link colour,
    // underlined. Ctrl+click opens one, and so does any click while the view is not editable.
    // The link under a point of the viewport, or an empty text.
    QString linkAt(const QPoint &viewportPoint) const;
    // Opens a link's target through the desktop's handler for it (a target without a scheme
    // is a web address); the opener, when set, is asked instead (tests).
    void openLink(const QString &link);
    void setLinkOpener(std::function<void(const QUrl &)> opener);
    bool opensLinkOnClick(Qt::KeyboardModifiers modifiers) const;

    bool enableCompletions() const;
    void setEnableCompletions(bool enable);
    bool showLineNumbers() const;
    void setShowLineNumbers(bool show);
    // Qt's text edit makes no automatic replacements; the flag is kept for hosts that ask.
    bool isAutomaticReplacementsDisabled() const;
    void setAutomaticReplacementsDisabled(bool disabled);

    MimeDataReceiverController *mimeDataReceiverController() const;
    void setMimeDataReceiverController(MimeDataReceiverController *controller);
    // The MIME types a paste or a drop may bring: plain text, then the receivers' types.
    QStringList readableMimeTypes() const;

    // The label shown while the text is empty and the view editable (the view takes it as a
    // child of its viewport).
    QLabel *placeholderLabel() const;
    void setPlaceholderLabel(QLabel *label);
    virtual bool shouldPlaceholderBeHidden() const;
    virtual void updatePlaceholderVisibility();

    bool isEditable() const;
    void setEditable(bool editable);
    bool isFocused() const;

    // The selected text, paragraphs separated by "\n".
    QString selectedText() const;
    std::optional<QColor> selectedTextBackgroundColor() const;
    void setSelectedTextBackgroundColor(const std::optional<QColor> &color);
    std::optional<QColor> selectedTextForegroundColor() const;
    void setSelectedTextForegroundColor(const std::optional<QColor> &color);

    // The view's own history (the document keeps none).
    bool canUndo() const;
    bool canRedo() const;
    // Both hide QTextEdit's slots of the same names, which act on the document's history.
    void undo();
    void redo();
    // Typed characters join one step per word until a pause of this many milliseconds on the
    // clock (a steady clock unless set: tests set their own).
    void setHistoryClock(std::function<qint64()> clock, qint64 pauseInterval);

Q_SIGNALS:
    // The text changed (formats never send it, unlike QTextEdit::textChanged).
    void textDidChange();
    void basicFontChanged();
    void basicMonospacedFontChanged();
    void focusedChanged(bool focused);
    void selectedTextColorsChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    // Copies and drags carry the selected text exactly, attachments as their text (QTextEdit's
    // own would turn non-breaking spaces into spaces).
    QMimeData *createMimeDataFromSelection() const override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QTextCursor cursorAtRange(qsizetype position, qsizetype length) const;
    struct Private;
    std::unique_ptr<Private> d;
};
