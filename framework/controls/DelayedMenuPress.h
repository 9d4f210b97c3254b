#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QMenu;

// Press and hold: a left press held on the button longer than the hold interval opens a menu,
// and that press then ends without the button's click; a press released sooner is an ordinary
// click. It watches the button's mouse events (an event filter), so any button can carry it.
// The menu is asked for at the press and again when the interval has passed; a menu with no
// items is never shown, and the press that armed it still clicks. In place of a menu, a hold
// action can take the held press (a button with a second action for press and hold).
class DelayedMenuPress : public QObject
{
    Q_OBJECT

public:
    enum class Placement {
        // Just below the button, 4 pixels left of its left edge.
        BelowButton,
        // Where the pointer is, as a context menu.
        AtPointer,
    };

    using MenuSource = std::function<QMenu *()>;
    // Runs when the press has been held; answers whether it took the press (no click follows).
    using HoldAction = std::function<bool()>;

    DelayedMenuPress(QAbstractButton *button, MenuSource menu, Placement placement);
    // Arms every press of the button with the action.
    DelayedMenuPress(QAbstractButton *button, HoldAction action);

    // How long a press is held before the menu opens, in milliseconds: the desktop's
    // double-click interval, unless set (tests shorten it); a negative value restores it.
    static int holdInterval();
    static void setHoldInterval(int milliseconds);

    // Shows the menu now (or runs the hold action), for the press in progress or, with none,
    // at the button; false when there is no menu, it has no items, or the button is not on
    // screen.
    bool showMenu();
    bool isHolding() const { return m_timer.isActive(); }
    // The menu opened for the press in progress.
    bool menuWasShown() const { return m_menuWasShown; }

Q_SIGNALS:
    void menuShown(QMenu *menu);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takePress();

    QPointer<QAbstractButton> m_button;
    // The button as the filter sees it (compared, never used through this pointer).
    QObject *m_watched = nullptr;
    MenuSource m_menu;
    HoldAction m_action;
    Placement m_placement = Placement::BelowButton;
    QTimer m_timer;
    QPoint m_pointer;
    bool m_menuWasShown = false;
};
