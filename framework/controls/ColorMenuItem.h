#pragma once

#include <QAction>
#include <QColor>
#include <QImage>

// A menu item whose icon is a round swatch of its colour: a filled circle, outlined in a
// darker form of the colour. Setting the colour or the size draws a new swatch; the padding
// shows at the next one.
class ColorMenuItem : public QAction
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double size READ size WRITE setSize)
    Q_PROPERTY(double padding READ padding WRITE setPadding)

public:
    explicit ColorMenuItem(const QString &text = {}, QObject *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Width and height of the swatch, in device-independent pixels.
    double size() const { return m_size; }
    void setSize(double size);
    // The circle lies this much plus 1 inside the swatch's edges.
    double padding() const { return m_padding; }
    void setPadding(double padding) { m_padding = padding; }

    // The swatch of the colour at the size, drawn at the device pixel ratio.
    QImage swatch(const QColor &color, QSizeF size, double devicePixelRatio = 1) const;

private:
    void updateSwatch();

    QColor m_color = Qt::gray;
    double m_size = 16;
    double m_padding = 1;
};
