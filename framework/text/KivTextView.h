#pragma once

#include "framework/text/AttributedStringBuilder.h"
#include "framework/text/MarkupMode.h"

#include <QLabel>
#include <QTextEdit>

#include <memory>
#include <optional>

class KeepingIndention;
class PasteboardDataReceiverController;
class TextAttachmentPattern;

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
// After an edit only what the edit can affect is highlighted again: the changed paragraphs,
// widened to the whole of any multi-line stretch (a code block) that covers them, to the
// stretches whose pairing the edit changed, and over blank lines that a stretch may span. A
// whole pass runs when the text is set or when patterns, fonts, paragraph style or the markup
// mode change (through updateColors()).
class KivTextView : public QTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool firstResponder READ isFirstResponder NOTIFY firstResponderChanged)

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

    // What the highlighting did so far: runs, whole passes among them, and the paragraphs the
    // last run formatted.
    struct HighlightingStatistics
    {
        int runs = 0;
        int wholeRuns = 0;
        int lastFirstBlock = -1;
        int lastBlockCount = 0;
    };

    explicit KivTextView(QWidget *parent = nullptr);
    ~KivTextView() override;

    // The text exactly as typed: paragraphs separated by "\n".
    QString text() const;
    // Replaces the whole text, forgets the undo history and highlights everything.
    void setText(const QString &text);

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

    // The attributes the highlighting gave the character at the position, and the paragraph
    // style of the paragraph holding it.
    TextAttributes attributesAt(qsizetype position) const;
    std::optional<ParagraphStyle> paragraphStyleAt(qsizetype position) const;
    // The format the character at the position is drawn with.
    QTextCharFormat drawnFormatAt(qsizetype position) const;

    // Attachments, kept indentation, completions and line numbers: the view keeps the settings;
    // the editing layer acts on them.
    const QList<std::shared_ptr<TextAttachmentPattern>> &textAttachmentPatterns() const;
    void addTextAttachmentPattern(std::shared_ptr<TextAttachmentPattern> pattern);
    void clearTextAttachmentPatterns();
    const QList<std::shared_ptr<KeepingIndention>> &keepingIndentions() const;
    void setKeepingIndentions(const QList<std::shared_ptr<KeepingIndention>> &rules);
    bool keepIndention() const;
    void setKeepIndention(bool keep);
    bool enableCompletions() const;
    void setEnableCompletions(bool enable);
    bool showLineNumbers() const;
    void setShowLineNumbers(bool show);
    // Qt's text edit makes no automatic replacements; the flag is kept for hosts that ask.
    bool isAutomaticReplacementsDisabled() const;
    void setAutomaticReplacementsDisabled(bool disabled);

    PasteboardDataReceiverController *pasteboardDataReceiverController() const;
    void setPasteboardDataReceiverController(PasteboardDataReceiverController *controller);
    // The MIME types a paste or a drop may bring: plain text, then the receivers' types.
    QStringList readablePasteboardTypes() const;

    // The label shown while the text is empty and the view editable (the view takes it as a
    // child of its viewport).
    QLabel *placeholderLabel() const;
    void setPlaceholderLabel(QLabel *label);
    virtual bool shouldPlaceholderBeHidden() const;
    virtual void updatePlaceholderVisibility();

    bool isEditable() const;
    void setEditable(bool editable);
    bool isFirstResponder() const;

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

Q_SIGNALS:
    // The text changed (formats never send it, unlike QTextEdit::textChanged).
    void textDidChange();
    void basicFontChanged();
    void basicMonospacedFontChanged();
    void firstResponderChanged(bool firstResponder);
    void selectedTextColorsChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    // Copies and drags carry the selected text exactly (QTextEdit's own would turn
    // non-breaking spaces into spaces).
    QMimeData *createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
