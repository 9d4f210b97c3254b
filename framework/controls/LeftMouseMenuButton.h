#pragma once

#include "framework/controls/RoundedButton.h"

#include <QMenu>
#include <QPointer>

// A round button that opens its menu on a left click (and does nothing on a right click).
class LeftMouseMenuButton : public RoundedButton
{
    Q_OBJECT

public:
    explicit LeftMouseMenuButton(QWidget *parent = nullptr);

    QMenu *menu() const { return m_menu; }
    void setMenu(QMenu *menu) { m_menu = menu; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> m_menu;
};
