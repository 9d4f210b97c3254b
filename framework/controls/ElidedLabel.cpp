/*
 * Shortens text in the middle and keeps a label's shown text in step with its width. setFullText,
 * a resize and a font change each lead to updateShownText, which elides m_fullText anew and hands
 * the result to QLabel. m_fullText itself is not shortened, so a label made wider gets back what
 * it had dropped.
 */
#include "framework/controls/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace {

// No line of a label is wider than this many characters from each end can fill.
constexpr qsizetype keptFromEachEnd = 512;

// The cut does not split a surrogate pair.
qsizetype safeCut(const QString &text, qsizetype at)
{
    // A cut between the halves moves back by one: the head then loses the whole pair, while the
    // tail gains it.
    if (at > 0 && at < text.size() && text.at(at).isLowSurrogate())
        return at - 1;
    return at;
}

} // namespace

QString elidedInTheMiddle(const QString &text, const QFontMetrics &metrics, int width)
{
    QString line = text;
    // A text of 3000 characters keeps 0 to 511 and 2488 to 2999, 1025 with the "…"; up to 1024 it
    // stays whole.
    if (line.size() > 2 * keptFromEachEnd) {
        const qsizetype head = safeCut(line, keptFromEachEnd);
        const qsizetype tail = safeCut(line, line.size() - keptFromEachEnd);
        line = line.left(head) + QChar(0x2026) + line.mid(tail);
    }
    for (QChar &character : line) {
        if (character == QLatin1Char('\n') || character == QLatin1Char('\r') || character == QLatin1Char('\t')
            || character == QChar::LineSeparator || character == QChar::ParagraphSeparator)
            character = QLatin1Char(' ');
    }
    return metrics.elidedText(line, Qt::ElideMiddle, std::max(width, 0));
}

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_fullText = text;
    updateShownText();
}

// The limit of 1 << 20 is wide enough that practically nothing is elided, so this measures the
// cleaned text. With an average character width of 7 the hint stops at 280 plus margins.
QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // As wide as the text up to a modest line; the layout gives it more when there is room.
    const int width = std::min(metrics.horizontalAdvance(elidedInTheMiddle(m_fullText, metrics, 1 << 20)),
        metrics.averageCharWidth() * 40);
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), metrics.height() + margins.top() + margins.bottom()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    return {metrics.averageCharWidth() * 4 + margins.left() + margins.right(),
        metrics.height() + margins.top() + margins.bottom()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShownText();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateShownText();
}

void ElidedLabel::updateShownText()
{
    const QString shown = elidedInTheMiddle(m_fullText, fontMetrics(), contentsRect().width());
    // setText can ask for a new layout and so for another resize; skipping an unchanged text ends
    // that round.
    if (shown != text())
        setText(shown);
}
