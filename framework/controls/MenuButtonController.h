#pragma once

#include <QAbstractButton>
#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>

// Makes an ordinary button open a menu at its press: the button's pressed signal shows the
// menu under the pointer, and the press then ends without a click. The controller owns the
// menu, not the button; without either it does nothing.
class MenuButtonController : public QObject
{
    Q_OBJECT

public:
    explicit MenuButtonController(QObject *parent = nullptr);
    ~MenuButtonController() override;

    QAbstractButton *button() const { return m_button; }
    void setButton(QAbstractButton *button);
    QMenu *menu() const { return m_menu.get(); }
    void setMenu(std::unique_ptr<QMenu> menu);

public Q_SLOTS:
    // Opens the menu for the sending button (or the controller's button) under the pointer.
    void showMenu();

private:
    QPointer<QAbstractButton> m_button;
    std::unique_ptr<QMenu> m_menu;
    QMetaObject::Connection m_pressed;
};
