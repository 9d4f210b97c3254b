#pragma once

#include <QLabel>
#include <QPoint>

#include <optional>

// An image view by which the user can drag its window: a press on the image starts moving
// the window (through the window manager where it allows that, else by following the
// pointer).
class MovableWindowImageView : public QLabel
{
    Q_OBJECT

public:
    explicit MovableWindowImageView(QWidget *parent = nullptr);

    bool mouseDownCanMoveWindow() const { return true; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // While the window follows the pointer: the pointer's offset from the window's corner.
    std::optional<QPoint> m_dragOffset;
};
