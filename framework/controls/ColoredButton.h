#pragma once

#include "framework/controls/RoundedBackgroundButton.h"

// A button of solid colour with a border and rounded corners, whose background darkens while
// it is pressed (animated). Set up at its first polish: when no highlighted colour was given
// by then, the background with the pressed effect becomes it, and stays so when the
// background changes later. Colour, border and corner changes show at once.
class ColoredButton : public RoundedBackgroundButton
{
    Q_OBJECT
    Q_PROPERTY(double borderSize READ borderSize WRITE setBorderSize)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit ColoredButton(QWidget *parent = nullptr);

    // How long the press colour takes to come and go, in seconds, for every coloured button
    // (tests shorten it).
    static double highlightDuration();
    static void setHighlightDuration(double seconds);

    double borderSize() const { return m_borderSize; }
    void setBorderSize(double size);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    double cornerRadius() const override { return m_cornerRadius; }
    void setCornerRadius(double radius);

    // The colour shown while pressed: the highlighted colour, or the background without one.
    QColor finalHighlightedBackgroundColor() const;

protected:
    // Shows the colours, the border and the corners as they are now.
    void updateLook();
    void firstPolishEvent() override;
    void highlight(bool highlighted) override;
    void colorsChanged() override;

private:
    double m_borderSize = 0;
    QColor m_borderColor = Qt::black;
    double m_cornerRadius = 0;
};
