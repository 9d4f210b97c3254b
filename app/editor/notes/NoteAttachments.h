#pragma once

#include "framework/text/KeepingIndention.h"
#include "framework/text/TextAttachment.h"
#include "framework/text/TextAttachmentPattern.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class KivTextView;

// A check box written in a note: "[ ]", "[|]" or "[x]" (of either case). Only the lower-case
// "x" counts as ticked.
namespace CheckmarkPattern {
inline constexpr QLatin1StringView expression {"\\[([\\ |x])\\]"};
struct Match
{
    QString match;
    bool isDone = false;
};
// Every box in the text, in order.
QList<Match> extract(const QString &text);
} // namespace CheckmarkPattern

// A colour code written in a note: "#" and six hexadecimal digits of either case.
namespace ColorPattern {
inline constexpr QLatin1StringView expression {"\\#([0-9a-f]{6})"};
struct Match
{
    QString match;
    QColor color;
};
QList<Match> extract(const QString &text);
} // namespace ColorPattern

// The look of the note's check boxes; the palette's own colours where it has them.
namespace CheckmarkColors {
QColor background();
QColor border();
QColor tint();
} // namespace CheckmarkColors

// A check box: a rounded square, ticked or not. A click ticks or unticks it and writes "[x]"
// or "[ ]" into the text its attachment stands for, through the view, as one step of its
// history.
class CheckmarkCell : public LazyUpdatableTextAttachmentCell
{
public:
    CheckmarkCell(const QString &text, bool isDone);

    static constexpr qreal radius = 3;
    static constexpr qreal padding = 1;
    static constexpr qreal leftMargin = 1;
    static constexpr qreal rightMargin = 1;

    bool isDone() const { return m_isDone; }
    // Ticks or unticks the box and makes its text "[x]" or "[ ]" (the attachment's text is the
    // caller's to change).
    void setIsDone(bool done);

    QSizeF cellSize() const override;
    void draw(QPainter &painter, const QRectF &frame) override;
    bool click(KivTextView &view, TextAttachment &attachment) override;

private:
    bool m_isDone = false;
};

// A colour swatch: a circle of the colour. A click puts the code, as written, on the
// clipboard.
class ColorCell : public LazyUpdatableTextAttachmentCell
{
public:
    ColorCell(const QString &text, const QColor &color);

    static constexpr qreal padding = 1;
    static constexpr qreal leftMargin = 1;
    static constexpr qreal rightMargin = 1;

    QColor backgroundColor() const { return m_backgroundColor; }
    QString text() const { return m_text; }

    QSizeF cellSize() const override;
    void draw(QPainter &painter, const QRectF &frame) override;
    bool click(KivTextView &view, TextAttachment &attachment) override;

private:
    QColor m_backgroundColor;
    QString m_text;
};

// Shows colour codes as swatches.
class ColorTextAttachmentPattern : public TextAttachmentPattern
{
public:
    explicit ColorTextAttachmentPattern(QString pattern = QString(ColorPattern::expression));
    QString pattern() const override { return m_pattern; }
    TextAttachmentPointer textAttachment(const QString &match, TextRange range, const QString &text) const override;

private:
    QString m_pattern;
};

// Shows check boxes as boxes that can be ticked. A line with a box continues with an unticked
// box after the same indentation, and a box's wrapped lines hang after the box.
class CheckmarkTextAttachmentPattern : public TextAttachmentPattern,
                                       public PatternKeepingIndention,
                                       public CustomizableAttributes
{
public:
    explicit CheckmarkTextAttachmentPattern(
        std::function<KivTextView *()> getTextView, QString pattern = QString(CheckmarkPattern::expression));

    QString pattern() const override { return m_pattern; }
    TextAttachmentPointer textAttachment(const QString &match, TextRange range, const QString &text) const override;
    void customizeAttributes(AttributeRuns &runs, const QString &text, TextRange range) const override;

    // The indent of the lines after the first of a line whose box follows `prefix` in the
    // font: none when the prefix holds anything but white space.
    static qreal hangingIndent(const QFont &font, const QString &prefix);

protected:
    QString indentionPattern() const override;
    QString indentionAfter(const QRegularExpressionMatch &lastLineMatch) const override;
    QString indentationOf(const QRegularExpressionMatch &match) const override;

private:
    std::function<KivTextView *()> m_getTextView;
    QString m_pattern;
};
