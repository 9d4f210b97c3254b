#pragma once

#include <QAbstractButton>
#include <QColor>

class QPainter;

// A borderless button that draws its own background: a rounded rectangle filled with its
// layer colour (none when the colour is invalid) and outlined with its layer border, with the
// title and icon on top. The layer colours are what the button shows now; the subclasses set
// them from their own colours: once the button is set up (its first polish, after the code
// that builds the window has set its properties), and on highlight changes where a subclass
// says so. The layer colours are properties, so an animation can move them.
class RoundedBackgroundButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor highlightedBackgroundColor READ highlightedBackgroundColor WRITE setHighlightedBackgroundColor)
    Q_PROPERTY(QColor layerBackgroundColor READ layerBackgroundColor WRITE setLayerBackgroundColor)
    Q_PROPERTY(QColor layerBorderColor READ layerBorderColor WRITE setLayerBorderColor)

public:
    explicit RoundedBackgroundButton(QWidget *parent = nullptr);

    // Invalid colours stand for none.
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor highlightedBackgroundColor() const { return m_highlightedBackgroundColor; }
    void setHighlightedBackgroundColor(const QColor &color);

    // What the background and the border are drawn in now.
    QColor layerBackgroundColor() const { return m_layerBackgroundColor; }
    QColor layerBorderColor() const { return m_layerBorderColor; }
    double layerBorderWidth() const { return m_layerBorderWidth; }
    virtual double cornerRadius() const = 0;
    bool isHighlighted() const { return m_isHighlighted; }

    QSize sizeHint() const override;

protected:
    // Runs once, when the button is first polished.
    virtual void firstPolishEvent();
    bool wasPolished() const { return m_wasPolished; }
    // Runs whenever the pressed look changes (pressed, dragged out, dragged back in, released).
    virtual void highlight(bool highlighted);
    // Runs after backgroundColor or highlightedBackgroundColor was set.
    virtual void colorsChanged();

    void setLayerBackgroundColor(const QColor &color);
    void setLayerBorderColor(const QColor &color);
    void setLayerBorderWidth(double width);
    // Moves a layer colour ("layerBackgroundColor", "layerBorderColor" or a subclass's colour
    // property) to the colour over the duration in seconds. An invalid colour (none) fades
    // through the clear form of the colour shown, and from none the colour fades in.
    void animateLayerColor(const QByteArray &property, const QColor &color, double duration);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The rounded background and its border.
    void paintLayer(QPainter &painter) const;

private:
    QColor m_backgroundColor;
    QColor m_highlightedBackgroundColor;
    QColor m_layerBackgroundColor;
    QColor m_layerBorderColor;
    double m_layerBorderWidth = 0;
    bool m_wasPolished = false;
    bool m_isHighlighted = false;
};
