/*
 * Draws the numbers of the text view's visible lines in a strip beside it. No label is stored:
 * each paint walks the blocks from the top of the viewport down and works out every label's place
 * from the document layout. Text changes, scrolling and layout updates therefore only ask for a
 * repaint.
 */
#include "framework/text/LineNumberRulerView.h"

#include "framework/text/KivTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

LineNumberRulerView::LineNumberRulerView(KivTextView *textView)
    : QWidget(textView)
    , m_textView(textView)
{
    setObjectName(QStringLiteral("lineNumberView"));
    setAccessibleName(tr("Line numbers"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto redraw = [this] { update(); };
    connect(textView, &KivTextView::textDidChange, this, redraw);
    connect(textView->verticalScrollBar(), &QScrollBar::valueChanged, this, redraw);
    // Highlighting can change line heights without sending textDidChange, so layout updates must
    // trigger a repaint too.
    connect(textView->document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, redraw);
}

void LineNumberRulerView::setNumberFont(const std::optional<QFont> &font)
{
    m_font = font;
    update();
}

void LineNumberRulerView::setRightMargin(qreal margin)
{
    m_rightMargin = margin;
    update();
}

QList<LineNumberRulerView::Label> LineNumberRulerView::visibleLabels() const
{
    QList<Label> labels;
    if (!m_textView)
        return labels;
    const QTextDocument *document = m_textView->document();
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    const qreal scroll = m_textView->verticalScrollBar()->value();
    const qreal height = m_textView->viewport()->height();
    // The viewport's top in the area's coordinates.
    const qreal offset = m_textView->viewport()->geometry().top() - geometry().top();
    // Starting at the block under the viewport's top keeps the cost tied to what is visible, not
    // to the length of the text.
    QTextBlock block = m_textView->cursorForPosition(QPoint(0, 0)).block();
    for (; block.isValid(); block = block.next()) {
        const QRectF rect = layout->blockBoundingRect(block).translated(0, -scroll);
        if (rect.top() > height)
            break;
        if (rect.bottom() < 0)
            continue;
        const QTextLayout *lines = block.layout();
        const bool laidOut = lines && lines->lineCount() > 0;
        // The block's rectangle is in document coordinates and the first line's y is relative to
        // the block. With scroll 100, a block at 130, offset 0 and y 4, top is 34; an ascent of 12
        // puts the baseline at 46.
        const qreal top = offset + rect.top() + (laidOut ? lines->lineAt(0).y() : 0);
        const qreal ascent = laidOut ? lines->lineAt(0).ascent() : QFontMetricsF(m_textView->font()).ascent();
        labels.append(Label {block.blockNumber() + 1, top, top + ascent});
    }
    return labels;
}

void LineNumberRulerView::paintEvent(QPaintEvent *)
{
    if (!m_textView)
        return;
    QPainter painter(this);
    const QFont font = m_font.value_or(m_textView->font());
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QFontMetricsF metrics(font);
    for (const Label &label : visibleLabels()) {
        const QString number = QString::number(label.number);
        // Aligns numbers at the right: with margin 5, a number 14 wide starts at 40 - 5 - 14 = 21
        // and ends at 35.
        const qreal x = ruleThickness - m_rightMargin - metrics.horizontalAdvance(number);
        painter.drawText(QPointF(x, label.baseline), number);
    }
}
