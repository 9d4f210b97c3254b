#pragma once

#include "framework/controls/RoundedBackgroundButton.h"

#include <QImage>

class QGraphicsDropShadowEffect;

// A push button with two looks, off and on, each a set of colours for the background, the
// border, the icon and the title; it moves between them with colour animations. Momentary
// (the default), it shows the on look while pressed and ends off; as a toggle, each click
// flips its state and keeps it. Dragging out of a press restores the look it had before and
// cancels the click; coming back in does not resume it. The click is sent at the release.
//
// The icon is a shape cut from the image's alpha and filled with the icon colour; with an
// alternate image, the on look shows only the alternate icon and the off look only the
// main one. The glow is a blurred shadow in the active icon colour, on while the button is on.
// A new button shows none of its colours until the first colour is set, the state is set or
// it is clicked; a disabled button is drawn half transparent and hears no mouse. Every setter
// takes effect at once, so a subclass gives its look in its own constructor.
//
// Suggested for a window's one prominent action (start, finish) and for accent-coloured
// buttons on a clear background; a toggle (momentary off) for a pane shown or hidden.
class FlatButton : public RoundedBackgroundButton
{
    Q_OBJECT
    Q_PROPERTY(bool momentary READ isMomentary WRITE setMomentary)
    Q_PROPERTY(bool on READ isOn WRITE setOn)
    Q_PROPERTY(double onAnimationDuration READ onAnimationDuration WRITE setOnAnimationDuration)
    Q_PROPERTY(double offAnimationDuration READ offAnimationDuration WRITE setOffAnimationDuration)
    Q_PROPERTY(double glowRadius READ glowRadius WRITE setGlowRadius)
    Q_PROPERTY(double glowOpacity READ glowOpacity WRITE setGlowOpacity)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor activeBorderColor READ activeBorderColor WRITE setActiveBorderColor)
    Q_PROPERTY(QColor buttonColor READ buttonColor WRITE setButtonColor)
    Q_PROPERTY(QColor activeButtonColor READ activeButtonColor WRITE setActiveButtonColor)
    Q_PROPERTY(QColor iconColor READ iconColor WRITE setIconColor)
    Q_PROPERTY(QColor activeIconColor READ activeIconColor WRITE setActiveIconColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor activeTextColor READ activeTextColor WRITE setActiveTextColor)
    Q_PROPERTY(QColor shownIconColor READ shownIconColor WRITE setShownIconColor)
    Q_PROPERTY(QColor shownAlternateIconColor READ shownAlternateIconColor WRITE setShownAlternateIconColor)
    Q_PROPERTY(QColor glowColor READ glowColor WRITE setGlowColor)

public:
    enum class ImagePosition { NoImage, ImageOnly, ImageLeft, ImageRight, ImageBelow, ImageAbove, ImageOverlaps };
    Q_ENUM(ImagePosition)

    struct Frames {
        QRect icon;
        QRect title;
    };
    // Where the icon and the title go in a button of the size: beside, above or below each
    // other with the free space split in thirds, the title's text placed by titleAlignment
    // inside its frame. Without a side for the image, both are centred.
    static Frames framesFor(ImagePosition position, QSize bounds, QSize title, QSize icon);

    explicit FlatButton(QWidget *parent = nullptr);

    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary);
    bool isOn() const { return m_on; }
    // Sets the state and moves to its look; sends no click. A toggle is checkable, and its
    // checked state (what assistive technology reads, with the toggled signal) is its state.
    void setOn(bool on);

    double onAnimationDuration() const { return m_onDuration; }
    void setOnAnimationDuration(double seconds) { m_onDuration = seconds; }
    double offAnimationDuration() const { return m_offDuration; }
    void setOffAnimationDuration(double seconds) { m_offDuration = seconds; }

    double glowRadius() const { return m_glowRadius; }
    void setGlowRadius(double radius);
    double glowOpacity() const { return m_glowOpacity; }
    void setGlowOpacity(double opacity);

    double cornerRadius() const override { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor activeBorderColor() const { return m_activeBorderColor; }
    void setActiveBorderColor(const QColor &color);
    QColor buttonColor() const { return m_buttonColor; }
    void setButtonColor(const QColor &color);
    QColor activeButtonColor() const { return m_activeButtonColor; }
    void setActiveButtonColor(const QColor &color);
    QColor iconColor() const { return m_iconColor; }
    void setIconColor(const QColor &color);
    QColor activeIconColor() const { return m_activeIconColor; }
    void setActiveIconColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(const QColor &color);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QImage alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const QImage &image);
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position);
    // Horizontal placement of the title inside its frame.
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);

    // What is drawn now (animated towards the look of the state).
    QColor shownIconColor() const { return m_shownIconColor; }
    QColor shownAlternateIconColor() const { return m_shownAlternateIconColor; }
    QColor shownTextColor() const { return m_shownTextColor; }
    QColor glowColor() const { return m_glowColor; }
    bool isTracking() const { return m_mouseDown; }
    Frames frames() const;

    QSize sizeHint() const override;

protected:
    // Moves every colour to the on or the off set.
    void animateColors(bool on);

    void setShownIconColor(const QColor &color);
    void setShownAlternateIconColor(const QColor &color);
    void setGlowColor(const QColor &color);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // A click from code or from assistive technology (click(), animateClick()) flips a
    // toggle's state as a mouse click does.
    void nextCheckState() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beginPress();
    void endPress(bool inside);
    void updateGlow();
    void recolor() { animateColors(m_on); }

    bool m_mouseDown = false;
    bool m_on = false;
    bool m_momentary = true;
    double m_onDuration = 0;
    double m_offDuration = 0.1;
    double m_glowRadius = 0;
    double m_glowOpacity = 0;
    double m_cornerRadius = 4;
    double m_borderWidth = 1;
    QColor m_borderColor = Qt::darkGray;
    QColor m_activeBorderColor = Qt::white;
    QColor m_buttonColor = Qt::white;
    QColor m_activeButtonColor = Qt::white;
    QColor m_iconColor = Qt::gray;
    QColor m_activeIconColor = Qt::black;
    QColor m_textColor = Qt::gray;
    QColor m_activeTextColor = Qt::gray;
    QColor m_shownIconColor;
    QColor m_shownAlternateIconColor;
    QColor m_shownTextColor;
    QColor m_glowColor;
    QImage m_image;
    QImage m_alternateImage;
    ImagePosition m_imagePosition = ImagePosition::ImageLeft;
    Qt::Alignment m_titleAlignment = Qt::AlignLeft;
    QGraphicsDropShadowEffect *m_glow = nullptr;
};
