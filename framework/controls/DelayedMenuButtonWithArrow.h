#pragma once

#include "framework/controls/DelayedMenuButton.h"

// A press-and-hold menu button that shows a small pop-up arrow near its top-right corner while
// the pointer is over it, telling that holding the press opens a menu. The arrow is 5 pixels
// square, 4 pixels in from the right edge and 3 from the top, in the button's text colour.
class DelayedMenuButtonWithArrow : public DelayedMenuButton
{
    Q_OBJECT

public:
    explicit DelayedMenuButtonWithArrow(QWidget *parent = nullptr);

    bool isArrowShown() const { return m_arrowShown; }
    // Where the arrow is drawn, in the button's coordinates.
    QRect arrowRect() const;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setArrowShown(bool shown);

    bool m_arrowShown = false;
};
