/*
 * Builds a note-like text view for editing tests, with helpers that drive it through key events,
 * cursors and clicks. The two attachment patterns turn matched text into attachments whose cells
 * paint themselves. Each attachment keeps the text it stands for, so a click that flips a box must
 * rewrite that text as well as the cell's own flag. The free functions at the end act on a view
 * from outside, by sending events or by setting its cursor.
 */
#pragma once

#include "framework/text/KeepingIndention.h"
#include "framework/text/KivTextView.h"
#include "framework/text/ListHighlightingPatterns.h"
#include "framework/text/MarkdownHighlightingPatterns.h"
#include "framework/text/TextAttachment.h"
#include "framework/text/TextAttachmentPattern.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTextCursor>

// A note's check boxes and colour swatches, as a host of the text view makes them.
namespace EditingTestSupport {

// The done state lives twice, in isDone for painting and in the attachment's text, and click() has
// to change both together.
class BoxCell : public LazyUpdatableTextAttachmentCell
{
public:
    explicit BoxCell(bool done)
        : isDone(done)
    { }
    bool isDone;
    void draw(QPainter &painter, const QRectF &frame) override
    {
        painter.setPen(Qt::darkGray);
        painter.setBrush(isDone ? QColor(Qt::darkGreen) : QColor(Qt::white));
        painter.drawRoundedRect(frame.adjusted(1, 1, -1, -1), 3, 3);
        // The base class draws last, so whatever it paints lies over the box.
        LazyUpdatableTextAttachmentCell::draw(painter, frame);
    }
    bool click(KivTextView &view, TextAttachment &attachment) override
    {
        isDone = !isDone;
        // The cast is unchecked: it holds because BoxPattern puts this cell only into a
        // TextContainingTextAttachment. A click on "[ ]" leaves "[x]" here, and the next one
        // restores "[ ]".
        static_cast<TextContainingTextAttachment &>(attachment)
            .setText(isDone ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
        view.updateAttachments();
        return true;
    }
};

class BoxPattern : public TextAttachmentPattern, public PatternKeepingIndention, public CustomizableAttributes
{
public:
    QString pattern() const override { return QStringLiteral(R"re(\[([\ |x])\])re"); }
    TextAttachmentPointer textAttachment(const QString &match, TextRange, const QString &) const override
    {
        // Character 1 of the match is the mark between the brackets, so "[x]" starts done and "[
        // ]" starts open.
        return std::make_shared<TextContainingTextAttachment>(
            match, std::make_shared<BoxCell>(match.mid(1, 1) == QStringLiteral("x")));
    }
    void customizeAttributes(AttributeRuns &runs, const QString &text, TextRange range) const override
    {
        // A box at 6 after a line feed at 3 has its line start at 4.
        const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), range.location - 1) + 1;
        // Only white space may precede the box; a box in the middle of a sentence leaves its
        // paragraph unstyled.
        for (qsizetype i = lineStart; i < range.location; ++i) {
            if (!text.at(i).isSpace())
                return;
        }
        ParagraphStyle style;
        // Wrapped lines are indented further for each leading character: a box behind two spaces
        // gets 20 + 6 * 2 = 32.
        style.headIndent = 20 + 6 * double(range.location - lineStart);
        // The range runs from the line's start through the box's first character, so it is one
        // long, not empty, when the box opens the line.
        runs.add(TextRange {lineStart, range.location + 1 - lineStart}, TextAttributes {{}, style});
    }

protected:
    // Group 1 is the whole prefix: leading blanks, box and the blanks behind it. Both functions
    // below read that group.
    QString indentionPattern() const override { return QStringLiteral(R"re(^([\t\ ]*\[([\ |x])\][\t\ ]*)(.*))re"); }
    QString indentionAfter(const QRegularExpressionMatch &match) const override
    {
        // Clears a done mark in the prefix, so "  [x] " gives "  [ ] " with its blanks intact.
        return match.captured(1).replace(QStringLiteral("[x]"), QStringLiteral("[ ]"));
    }
    QString indentationOf(const QRegularExpressionMatch &match) const override { return match.captured(1); }
};

class SwatchCell : public LazyUpdatableTextAttachmentCell
{
public:
    explicit SwatchCell(QColor color)
        : color(color)
    { }
    QColor color;
    void draw(QPainter &painter, const QRectF &frame) override
    {
        painter.setPen(color.darker());
        painter.setBrush(color);
        // The shorter side less 2 is the diameter, so a 20 by 14 frame gets a centred circle of
        // 12.
        const qreal side = qMin(frame.width(), frame.height()) - 2;
        painter.drawEllipse(QRectF(frame.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
        LazyUpdatableTextAttachmentCell::draw(painter, frame);
    }
};

// Colour codes become swatches, except "#badbad", which this host shows as text.
class SwatchPattern : public TextAttachmentPattern
{
public:
    QString pattern() const override { return QStringLiteral(R"re(\#([0-9a-f]{6}))re"); }
    TextAttachmentPointer textAttachment(const QString &match, TextRange, const QString &) const override
    {
        // The comparison ignores case, so "#BADBAD" would be refused too.
        if (match.compare(QStringLiteral("#badbad"), Qt::CaseInsensitive) == 0)
            return {};
        return std::make_shared<TextContainingTextAttachment>(
            match, std::make_shared<SwatchCell>(QColor::fromString(match)));
    }
};

// A text view set up like a note: markdown, boxes, swatches, indentation kept.
class EditingView : public KivTextView
{
public:
    EditingView()
    {
        addTextAttachmentPattern(std::make_shared<BoxPattern>());
        addTextAttachmentPattern(std::make_shared<SwatchPattern>());
        // Begin and end must stay paired, since changes made within a batch wait for its end to
        // take effect.
        beginUpdatingFormatting();
        addHighlightingPattern(std::make_shared<HeaderMDHighlightingPattern>());
        addHighlightingPattern(std::make_shared<QuoteMDHighlightingPattern>());
        addHighlightingPattern(std::make_shared<ListElementMDHighlightingPattern>());
        addHighlightingPattern(std::make_shared<NumericListElementMDHighlightingPattern>());
        endUpdatingFormatting();
        setKeepIndention(true);
    }
    // What a copy or a drag out of the view carries.
    QMimeData *selectionData() const { return createMimeDataFromSelection(); }
    void clickAttachment(qsizetype position)
    {
        // A position without an attachment gives an empty pointer and the click does nothing. The
        // local pointer keeps the attachment alive while its cell has the view update its
        // attachments.
        const TextAttachmentPointer attachment = attachmentAt(position);
        if (attachment)
            attachment->cell()->click(*this, *attachment);
    }
};

inline void type(QWidget &view, const QString &text)
{
    // Each QChar is sent as its own press and release, handled before the next one starts. The key
    // code is 0, so the character reaches the view only through the event's text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&view, &release);
    }
}

inline QTextCursor cursorAt(const KivTextView &view, qsizetype position, qsizetype anchor = -1)
{
    QTextCursor cursor(view.document());
    // The first setPosition moves anchor and position together, the second only the position. With
    // position 5 and anchor 2 the selection covers 2 to 5 with the caret at 5; a negative anchor
    // gives a bare caret.
    cursor.setPosition(int(anchor < 0 ? position : anchor));
    cursor.setPosition(int(position), QTextCursor::KeepAnchor);
    return cursor;
}

// Places the selection by positions of the text as written (no attachments in these texts).
inline void select(KivTextView &view, qsizetype anchor, qsizetype position)
{
    // cursorAt takes the position first, so the arguments swap places here.
    view.setTextCursor(cursorAt(view, position, anchor));
}

} // namespace EditingTestSupport
