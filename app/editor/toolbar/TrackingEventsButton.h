#pragma once

#include "framework/controls/ToolbarLikeButton.h"

// A toolbar-like button that reports the mouse tracking of a press, so that a menu opened by
// the press can take over the pointer while the button is still held (the resource list's add
// button), and that shows a small pop-up arrow while the pointer is over it when enabled.
class TrackingEventsButton : public ToolbarLikeButton
{
    Q_OBJECT

public:
    explicit TrackingEventsButton(QWidget *parent = nullptr);

    bool isArrowShown() const { return m_arrowShown; }

Q_SIGNALS:
    // A left press began, and the mouse moved or was released during it (global positions).
    void trackingStarted(const QPoint &globalPosition);
    void trackingMoved(const QPoint &globalPosition);
    void trackingEnded(const QPoint &globalPosition);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateArrow();

    bool m_arrowShown = false;
    bool m_tracking = false;
};
