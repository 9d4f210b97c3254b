#pragma once

#include <QAbstractButton>
#include <QColor>

// A borderless button that draws its own background: a rounded rectangle filled with its
// layer colour (none when the colour is invalid), with the title and icon on top. The
// layer colour is set by the subclasses: from backgroundColor once the button is set up
// (its first polish, after the code that builds the window has set its properties), and on
// highlight changes where a subclass says so.
class LayerBackedButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor highlightedBackgroundColor READ highlightedBackgroundColor WRITE setHighlightedBackgroundColor)

public:
    explicit LayerBackedButton(QWidget *parent = nullptr);

    // Invalid colours stand for none.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor highlightedBackgroundColor() const { return m_highlightedBackgroundColor; }
    void setHighlightedBackgroundColor(const QColor &color) { m_highlightedBackgroundColor = color; }

    // What the background is drawn in now.
    QColor layerBackgroundColor() const { return m_layerBackgroundColor; }
    virtual double cornerRadius() const = 0;
    bool isHighlighted() const { return m_isHighlighted; }

    QSize sizeHint() const override;

protected:
    // Runs once, when the button is first polished.
    virtual void firstPolishEvent();
    // Runs whenever the pressed look changes (pressed, dragged out, dragged back in, released).
    virtual void highlight(bool highlighted);

    void setLayerBackgroundColor(const QColor &color);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backgroundColor;
    QColor m_highlightedBackgroundColor;
    QColor m_layerBackgroundColor;
    bool m_wasPolished = false;
    bool m_isHighlighted = false;
};
