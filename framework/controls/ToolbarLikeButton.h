#pragma once

#include "framework/controls/RoundedBackgroundButton.h"

class QPalette;

// A flat button like those of a window's toolbar: its rounded background is clear at rest,
// takes the highlight colour while the pointer is over it and the pressed colour while it is
// pressed, each change animated. A disabled button keeps its rest colour. Hiding the button
// clears the hover.
class ToolbarLikeButton : public RoundedBackgroundButton
{
    Q_OBJECT
    Q_PROPERTY(QColor pressedBackgroundColor READ pressedBackgroundColor WRITE setPressedBackgroundColor)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)

public:
    explicit ToolbarLikeButton(QWidget *parent = nullptr);

    // The framework's hover and press colours: washes of the palette's text colour, so they
    // follow a light or dark palette. Looked up again at every use.
    static QColor defaultHighlightedBackgroundColor(const QPalette &palette);
    static QColor defaultPressedBackgroundColor(const QPalette &palette);
    // How long a colour change takes, in seconds, for every button of this kind (tests
    // shorten it).
    static double colorAnimationDuration();
    static void setColorAnimationDuration(double seconds);

    // The hover colour: highlightedBackgroundColor when set, else the framework's.
    QColor hoverColor() const;
    // The press colour: pressedBackgroundColor when set, else the framework's.
    QColor pressColor() const;
    QColor pressedBackgroundColor() const { return m_pressedBackgroundColor; }
    void setPressedBackgroundColor(const QColor &color);

    double cornerRadius() const override { return m_cornerRadius; }
    void setCornerRadius(double radius);

    bool isHovered() const { return m_isHovered; }
    bool isPressed() const { return m_isPressed; }

protected:
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    // The colour the background goes to for the hover and press of now.
    virtual QColor targetColor() const;
    // Moves the background to targetColor().
    virtual void recolor();

    void firstPolishEvent() override;
    void highlight(bool highlighted) override;
    void colorsChanged() override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QColor m_pressedBackgroundColor;
    double m_cornerRadius = 7;
    bool m_isHovered = false;
    bool m_isPressed = false;
};
