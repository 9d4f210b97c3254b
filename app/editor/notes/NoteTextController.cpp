#include "app/editor/notes/NoteTextController.h"

#include "app/editor/notes/NoteTextView.h"
#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "framework/text/TextAttributes.h"
#include "framework/text/TextFormat.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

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

void NoteTextController::setTextView(NoteTextView *view)
{
    if (m_textView)
        disconnect(m_textView, nullptr, this, nullptr);
    m_textView = view;
    if (!view)
        return;
    view->document()->setDocumentMargin(20);
    view->beginUpdatingFormatting();
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    view->setBasicFont(font);
    ParagraphStyle style;
    style.lineSpacing = 2;
    view->setParagraphStyle(style);
    view->setBasicTextColor(view->palette().color(QPalette::Text));
    view->setHighlightingPatterns(highlightingPatterns());
    view->endUpdatingFormatting();
    view->setKeepIndention(true);
    connect(view, &KivTextView::textDidChange, this, &NoteTextController::viewTextDidChange);
    m_applying = true;
    view->setText(m_text);
    m_applying = false;
}

void NoteTextController::resetText(const QString &text)
{
    m_text = text;
    if (!m_textView)
        return;
    m_applying = true;
    m_textView->setText(text);
    m_applying = false;
    // A note is usually added to: the caret waits at its end.
    m_textView->moveCursor(QTextCursor::End);
}

void NoteTextController::setText(const QString &text)
{
    m_text = text;
    if (!m_textView)
        return;
    const QString shown = m_textView->text();
    if (shown == text)
        return;
    // Only the stretch between the common start and the common end changes.
    const qsizetype shorter = qMin(shown.size(), text.size());
    qsizetype prefix = 0;
    while (prefix < shorter && shown.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && shown.at(shown.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    QTextCursor cursor(m_textView->document());
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(shown.size() - suffix), QTextCursor::KeepAnchor);
    m_applying = true;
    cursor.beginEditBlock();
    const QString inserted = text.mid(prefix, text.size() - suffix - prefix);
    if (inserted.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(inserted);
    cursor.endEditBlock();
    m_applying = false;
}

void NoteTextController::viewTextDidChange()
{
    if (m_applying || !m_textView)
        return;
    const QString shown = m_textView->text();
    if (shown == m_text)
        return;
    m_text = shown;
    Q_EMIT textChanged(m_text);
}
