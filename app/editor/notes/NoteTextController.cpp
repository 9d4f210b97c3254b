#include "app/editor/notes/NoteTextController.h"

#include "app/editor/notes/NoteAttachments.h"
#include "app/editor/notes/NoteTextView.h"
#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "framework/text/MimeDataReceiver.h"
#include "framework/text/TextAttachment.h"
#include "framework/text/TextAttributes.h"
#include "framework/text/TextFormat.h"
#include "platform/Async.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>

NoteTextController::NoteTextController(QObject *parent)
    : QObject(parent)
{ }

NoteTextController::~NoteTextController() = default;

HighlightingList NoteTextController::highlightingPatterns()
{
    auto codeBlock = std::make_shared<CodeBlockMDHighlightingPattern>();
    codeBlock->setMultiline(true);
    return {
        std::make_shared<QuoteMDHighlightingPattern>(),
        std::make_shared<ListElementMDHighlightingPattern>(),
        std::make_shared<NumericListElementMDHighlightingPattern>(),
        std::make_shared<ItalicMDHighlightingPattern>(),
        std::make_shared<BoldMDHighlightingPattern>(),
        std::make_shared<BoldItalicMDHighlightingPattern>(),
        std::make_shared<StrikethroughMDHighlightingPattern>(),
        std::make_shared<CodeMDHighlightingPattern>(),
        std::move(codeBlock),
        std::make_shared<HeaderMDHighlightingPattern>(),
        std::make_shared<URLHighlightingPattern>(),
        std::make_shared<MarkMDHighlightingPattern>(TextColors::systemYellow()),
    };
}

QString NoteTextController::text() const
{
    return m_textView ? m_textView->text() : m_text;
}

void NoteTextController::setTextView(NoteTextView *view)
{
    if (m_textView) {
        m_text = m_textView->text();
        disconnect(m_textView, nullptr, this, nullptr);
    }
    m_textView = view;
    if (!view)
        return;
    view->document()->setDocumentMargin(20);
    view->beginUpdatingFormatting();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    view->setBasicFont(font);
    // Code is set in the fixed-pitch font at the size of the text around it.
    QFont monospaced = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (font.pointSizeF() > 0)
        monospaced.setPointSizeF(font.pointSizeF());
    else
        monospaced.setPixelSize(font.pixelSize());
    view->setBasicMonospacedFont(monospaced);
    ParagraphStyle style;
    style.lineSpacing = 2;
    view->setParagraphStyle(style);
    view->setBasicTextColor(view->palette().color(QPalette::Text));
    view->setHighlightingPatterns(highlightingPatterns());
    view->endUpdatingFormatting();
    // Colour codes become swatches and boxes check boxes; the note keeps their text.
    view->clearTextAttachmentPatterns();
    view->addTextAttachmentPattern(std::make_shared<ColorTextAttachmentPattern>());
    view->addTextAttachmentPattern(std::make_shared<CheckmarkTextAttachmentPattern>(platform::whileAlive(
        this, [this]() -> KivTextView * { return textView(); }, []() -> KivTextView * { return nullptr; })));
    view->setKeepIndention(true);
    view->setMimeDataReceiverController(mimeDataReceiverController());
    connect(view, &KivTextView::textDidChange, this, &NoteTextController::viewTextDidChange);
    m_applying = true;
    view->setText(std::exchange(m_text, QString()));
    m_applying = false;
    view->moveCursor(QTextCursor::Start);
}

MimeDataReceiverController *NoteTextController::mimeDataReceiverController()
{
    // One for the whole run, as views hold it weakly: addresses and files first (encoded, as
    // links), then plain text as it is.
    static QPointer<MimeDataReceiverController> shared;
    if (!shared) {
        shared = new MimeDataReceiverController(
            {std::make_shared<URLMimeDataReceiver>(), std::make_shared<TextMimeDataReceiver>()},
            QCoreApplication::instance());
    }
    return shared;
}

void NoteTextController::resetText(const QString &text, int caret)
{
    if (!m_textView) {
        m_text = text;
        return;
    }
    m_applying = true;
    m_textView->setText(text);
    m_applying = false;
    // A note is read from its beginning (setting a text leaves the caret at its end, and the
    // view would show that end). Only the text before the caret is laid out for it now; in a
    // long note still going into the view, a caret further on is placed once its text is in.
    m_textView->placeCaret(std::max(0, caret));
}

void NoteTextController::setText(const QString &text)
{
    if (!m_textView) {
        m_text = text;
        return;
    }
    const QString shown = m_textView->text();
    if (shown == text)
        return;
    // The change is found by comparing the laid-out text with the whole one.
    m_textView->completeText();
    // Only the stretch between the common start and the common end of the source texts
    // changes, widened to whole attachments (an attachment stands for several characters).
    const qsizetype shorter = qMin(shown.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && shown.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && shown.at(shown.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    // Where each laid-out character starts in the source text.
    const QString layout = m_textView->layoutText();
    QList<qsizetype> sourceStart(layout.size() + 1);
    qsizetype source = 0;
    for (qsizetype i = 0; i < layout.size(); ++i) {
        sourceStart[i] = source;
        const TextAttachmentPointer attachment
            = layout.at(i) == QChar::ObjectReplacementCharacter ? m_textView->attachmentAt(i) : nullptr;
        source += attachment ? TextAttachments::sourceText(attachment).value_or(QString()).size() : 1;
    }
    sourceStart[layout.size()] = source;
    qsizetype first = 0;
    while (first + 1 <= layout.size() && sourceStart[first + 1] <= prefix)
        ++first;
    const qsizetype shownEnd = shown.size() - suffix;
    qsizetype last = first;
    while (last < layout.size() && sourceStart[last] < shownEnd)
        ++last;
    const qsizetype keptAfter = shown.size() - sourceStart[last];
    const QString inserted = text.mid(sourceStart[first], text.size() - keptAfter - sourceStart[first]);

    // The caret and the selection stay on their text: behind the change they keep their place,
    // after it they move with the text, inside it they go to its end.
    // Plain numbers: a cursor of the document would move with the edit by itself.
    const qsizetype anchor = m_textView->textCursor().anchor();
    const qsizetype position = m_textView->textCursor().position();
    const qsizetype oldLength = layout.size();
    m_applying = true;
    m_textView->properlyReplaceCharacters(first, last - first, inserted);
    m_applying = false;
    const qsizetype grown = m_textView->layoutText().size() - oldLength;
    const auto moved = [first, last, grown](qsizetype place) {
        if (place <= first)
            return place;
        if (place >= last)
            return place + grown;
        return last + grown;
    };
    QTextCursor after = m_textView->textCursor();
    after.setPosition(int(moved(anchor)));
    after.setPosition(int(moved(position)), QTextCursor::KeepAnchor);
    m_textView->setTextCursor(after);
}

void NoteTextController::viewTextDidChange()
{
    // The view announces only changes of its text, never of formats.
    if (m_applying || !m_textView)
        return;
    Q_EMIT textChanged();
}
