/*
 * Turns check boxes and colour codes found in a note's text into small drawn cells, and reacts to
 * clicks on them. A pattern's textAttachment() parses the matched text again with extract(), then
 * puts that text and a new cell into an attachment. Both cells share one way of sizing and one
 * inset square for drawing. A click on a check box changes the cell, then the attachment's text,
 * and last tells the view; a click on a swatch only copies its code. The check box pattern also
 * carries boxes over to new lines and indents wrapped lines.
 */
#include "app/editor/notes/NoteAttachments.h"

#include "framework/text/AttributedString.h"
#include "framework/text/KivTextView.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegularExpression>

namespace {

QRegularExpression caseInsensitive(QLatin1StringView expression)
{
    return QRegularExpression(QString(expression), QRegularExpression::CaseInsensitiveOption);
}

// Both cells take a square as high as the font's size and descent, a little wider for room
// on either side.
QSizeF squareCellSize(const QFont &font)
{
    const QFontMetricsF metrics(font);
    // pointSizeF() is negative for a font set in pixels; the height without the descent stands in
    // then. With size 13 and descent 3 the cell is 18 wide and 16 high.
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : metrics.height() - metrics.descent();
    return QSizeF(size + metrics.descent() + 2, size + metrics.descent());
}

// The square a cell draws in: inset from the frame's corner, as high as the frame allows.
QRectF cellSquare(const QRectF &frame)
{
    // A frame of 18 by 16 gives a side of 14, placed 1 from the left and 1 from the top; a frame
    // smaller than 2 gives an empty square instead of a negative side.
    const qreal side = qMax<qreal>(0, qMin(frame.height(), frame.width()) - 2);
    return QRectF(frame.left() + 1, frame.top() + (frame.height() - side) / 2, side, side);
}

} // namespace

namespace CheckmarkPattern {

QList<Match> extract(const QString &text)
{
    static const QRegularExpression pattern = caseInsensitive(expression);
    QList<Match> matches;
    // The search ignores case but this comparison does not, so "[X]" becomes a box that is not
    // done, as does "[|]".
    for (const QRegularExpressionMatch &found : pattern.globalMatch(text))
        matches.append(Match {found.captured(0), found.captured(1) == QLatin1String("x")});
    return matches;
}

} // namespace CheckmarkPattern

namespace ColorPattern {

QList<Match> extract(const QString &text)
{
    static const QRegularExpression pattern = caseInsensitive(expression);
    QList<Match> matches;
    for (const QRegularExpressionMatch &found : pattern.globalMatch(text)) {
        // The group holds exactly six hexadecimal digits, so "#1a2B3c" reads as red 1a, green 2b,
        // blue 3c.
        const QColor color = QColor::fromString(QLatin1Char('#') + found.captured(1));
        matches.append(Match {found.captured(0), color});
    }
    return matches;
}

} // namespace ColorPattern

namespace CheckmarkColors {

QColor background()
{
    return QGuiApplication::palette().color(QPalette::Base);
}

QColor border()
{
    QColor color = QGuiApplication::palette().color(QPalette::Text);
    color.setAlphaF(0.45f);
    return color;
}

QColor tint()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

} // namespace CheckmarkColors

CheckmarkCell::CheckmarkCell(const QString &text, bool isDone)
    : m_isDone(isDone)
{
    setStringValue(text);
}

void CheckmarkCell::setIsDone(bool done)
{
    // An unchanged state keeps the text as written: "[|]" stays so until the box is ticked, and
    // unticking it later gives "[ ]".
    if (done == m_isDone)
        return;
    m_isDone = done;
    setStringValue(done ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
}

QSizeF CheckmarkCell::cellSize() const
{
    return squareCellSize(font());
}

void CheckmarkCell::draw(QPainter &painter, const QRectF &frame)
{
    LazyUpdatableTextAttachmentCell::draw(painter, frame);
    const QRectF square = cellSquare(frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Small boxes keep their corners: a full radius would make them look round.
    const qreal corner = qMin(radius, square.width() / 5);
    // The inset of 0.5 keeps the border, 1 wide and centred on the path, inside the square. A side
    // of 14 gives a corner of 2.8; from 15 on it stays at 3.
    box.addRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
    painter.fillPath(box, m_isDone ? CheckmarkColors::tint() : CheckmarkColors::background());
    painter.setPen(QPen(m_isDone ? CheckmarkColors::tint() : CheckmarkColors::border(), 1));
    painter.drawPath(box);
    if (m_isDone) {
        // The tick, drawn in the square inset by 3 on every side.
        const QRectF inner = square.adjusted(3, 3, -3, -3);
        QPainterPath tick;
        // In an inner square of 8 the tick runs from (0, 4.4) down to (3.04, 8) and up to (8, 0).
        tick.moveTo(inner.left(), inner.top() + inner.height() * 0.55);
        tick.lineTo(inner.left() + inner.width() * 0.38, inner.bottom());
        tick.lineTo(inner.right(), inner.top());
        QPen pen(QGuiApplication::palette().color(QPalette::HighlightedText), qMax<qreal>(1.5, square.width() / 8));
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawPath(tick);
    }
    painter.restore();
}

bool CheckmarkCell::click(KivTextView &view, TextAttachment &attachment)
{
    if (view.isReadOnly())
        return true;
    // The state changes first because stringValue() must already hold the new text when it goes
    // into the attachment.
    setIsDone(!m_isDone);
    if (auto *containing = dynamic_cast<TextContainingTextAttachment *>(&attachment))
        containing->setText(stringValue());
    // The view turns the changed text into a step of its history and announces it.
    view.updateAttachments();
    return true;
}

ColorCell::ColorCell(const QString &text, const QColor &color)
    : m_backgroundColor(color)
    , m_text(text)
{
    setStringValue(text);
}

QSizeF ColorCell::cellSize() const
{
    return squareCellSize(font());
}

void ColorCell::draw(QPainter &painter, const QRectF &frame)
{
    LazyUpdatableTextAttachmentCell::draw(painter, frame);
    const QRectF square = cellSquare(frame).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(m_backgroundColor);
    painter.setPen(QPen(m_backgroundColor.darker(130), 1));
    painter.drawEllipse(square);
    painter.restore();
}

bool ColorCell::click(KivTextView &, TextAttachment &)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_text);
    return true;
}

ColorTextAttachmentPattern::ColorTextAttachmentPattern(QString pattern)
    : m_pattern(std::move(pattern))
{ }

TextAttachmentPointer ColorTextAttachmentPattern::textAttachment(const QString &match, TextRange, const QString &) const
{
    // Parses with the built-in expression, whatever m_pattern holds: a match of a custom pattern
    // without a colour code in it gives no attachment.
    const QList<ColorPattern::Match> found = ColorPattern::extract(match);
    if (found.isEmpty() || !found.first().color.isValid())
        return {};
    const ColorPattern::Match &first = found.first();
    return std::make_shared<TextContainingTextAttachment>(
        first.match, std::make_shared<ColorCell>(first.match, first.color));
}

CheckmarkTextAttachmentPattern::CheckmarkTextAttachmentPattern(
    std::function<KivTextView *()> getTextView, QString pattern)
    : m_getTextView(std::move(getTextView))
    , m_pattern(std::move(pattern))
{ }

TextAttachmentPointer CheckmarkTextAttachmentPattern::textAttachment(
    const QString &match, TextRange, const QString &) const
{
    const QList<CheckmarkPattern::Match> found = CheckmarkPattern::extract(match);
    if (found.isEmpty())
        return {};
    const CheckmarkPattern::Match &first = found.first();
    return std::make_shared<TextContainingTextAttachment>(
        first.match, std::make_shared<CheckmarkCell>(first.match, first.isDone));
}

QString CheckmarkTextAttachmentPattern::indentionPattern() const
{
    // Group 1 takes the leading blanks, the box and the blanks after it, group 2 the mark, group 3
    // the rest; the two methods below rely on group 1.
    return QStringLiteral("^([\\t\\ ]*\\[([\\ |x])\\][\\t\\ ]*)(.*)");
}

// After "  [x] milk" the next line starts with "  [ ] "; a "[|]" is carried over as it is.
QString CheckmarkTextAttachmentPattern::indentionAfter(const QRegularExpressionMatch &lastLineMatch) const
{
    // Only a lower-case tick is a ticked box; the next line's box starts unticked.
    return lastLineMatch.captured(1).replace(QLatin1String("[x]"), QLatin1String("[ ]"));
}

QString CheckmarkTextAttachmentPattern::indentationOf(const QRegularExpressionMatch &match) const
{
    return match.captured(1);
}

qreal CheckmarkTextAttachmentPattern::hangingIndent(const QFont &font, const QString &prefix)
{
    for (const QChar character : prefix) {
        if (!character.isSpace())
            return 0;
    }
    const QFontMetricsF metrics(font);
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : metrics.height() - metrics.descent();
    // The width of a space, the cell's width from squareCellSize() and 1 more, so the two formulas
    // must change together. With a space of 4, size 13 and descent 3 this is 23; a prefix of two
    // spaces makes it 31.
    const qreal base = metrics.horizontalAdvance(QLatin1Char(' ')) + size + metrics.descent() + 3;
    return base + metrics.horizontalAdvance(prefix);
}

void CheckmarkTextAttachmentPattern::customizeAttributes(
    AttributeRuns &runs, const QString &text, TextRange range) const
{
    KivTextView *view = m_getTextView ? m_getTextView() : nullptr;
    QFont font = view ? view->basicFont() : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    if (!view)
        font.setPointSizeF(13);
    if (range.location < 0 || range.location > text.size())
        return;
    // Location 0 is set apart because lastIndexOf() takes a start of -1 as the last character and
    // could find a later line break. For a box at 4 after a line break at 1, lineStart is 2 and
    // the prefix is the two characters between.
    const qsizetype lineStart = range.location == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), range.location - 1) + 1;
    const QString prefix = text.mid(lineStart, range.location - lineStart);
    const qreal indent = hangingIndent(font, prefix);
    if (indent <= 0)
        return;
    // The paragraph's first character carries its style.
    const TextRange paragraph {lineStart, range.location + range.length - lineStart};
    TextAttributes attributes = runs.at(lineStart);
    // Starts from the style already there, so that its settings other than the head indent
    // survive.
    ParagraphStyle style = attributes.paragraph.value_or(ParagraphStyle());
    style.headIndent = indent;
    TextAttributes change;
    change.paragraph = style;
    runs.add(paragraph, change);
}
