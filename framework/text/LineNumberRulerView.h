#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class KivTextView;

// The side area beside a text view that numbers its logical lines: a line that wraps shows
// its number beside its first visual line only; the empty line after a final line break and
// the only line of an empty text are numbered too.
class LineNumberRulerView : public QWidget
{
    Q_OBJECT

public:
    // The area's width, whatever the number of digits.
    static constexpr int ruleThickness = 40;

    explicit LineNumberRulerView(KivTextView *textView);

    // The numbers' font: the text view's font unless set.
    std::optional<QFont> numberFont() const { return m_font; }
    void setNumberFont(const std::optional<QFont> &font);
    // The gap between the numbers' right edge and the area's right edge.
    qreal rightMargin() const { return m_rightMargin; }
    void setRightMargin(qreal margin);

    struct Label
    {
        int number = 0;
        // The top of the visual line, in the area's coordinates.
        qreal top = 0;
        // Where the line's text stands.
        qreal baseline = 0;
        bool operator==(const Label &) const = default;
    };
    // The labels of the visible lines, as drawn.
    QList<Label> visibleLabels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<KivTextView> m_textView;
    std::optional<QFont> m_font;
    qreal m_rightMargin = 5;
};
