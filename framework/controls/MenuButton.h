#pragma once

#include <QMenu>
#include <QPointer>
#include <QPushButton>

// A push button that opens its menu where it is pressed, at the press, and then sends no
// click. Without a menu, or while it may not show one, it is an ordinary push button. It
// owns the menu it is given.
class MenuButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MenuButton(QWidget *parent = nullptr);
    explicit MenuButton(const QString &text, QWidget *parent = nullptr);

    // Takes the menu into the button's ownership; a previous menu the button owned goes.
    QMenu *popupMenu() const { return m_popupMenu; }
    void setPopupMenu(QMenu *menu);
    bool canShowMenu() const { return m_canShowMenu; }
    void setCanShowMenu(bool canShow) { m_canShowMenu = canShow; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPointer<QMenu> m_popupMenu;
    bool m_canShowMenu = true;
};
