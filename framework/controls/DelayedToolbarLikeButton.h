#pragma once

#include "framework/controls/DelayedMenuButton.h"

// A toolbar-like button with a small pop-up arrow in its lower right corner while the pointer
// is over it, and a menu for press and hold opened where the pointer is: its context menu or,
// without one, its delayed menu. A right click does nothing. The press colour shows only while
// the pointer is over the button, and every press ends in the rest colour.
class DelayedToolbarLikeButton : public DelayedMenuButton
{
    Q_OBJECT

public:
    explicit DelayedToolbarLikeButton(QWidget *parent = nullptr);

    QMenu *contextMenu() const { return m_contextMenu; }
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

    // Where the arrow is drawn while hovered.
    QRect arrowRect() const;

protected:
    QMenu *menuToShow() const override;
    QColor targetColor() const override;
    void highlight(bool highlighted) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QMenu> m_contextMenu;
};
