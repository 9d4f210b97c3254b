#pragma once

#include "framework/controls/ToolbarLikeButton.h"

#include <functional>

class DelayedMenuPress;

// A toolbar-like button with two actions: a click runs the normal action, a press held for
// the desktop's double-click interval (DelayedMenuPress::holdInterval) runs the delayed one at
// once, while the button is still held, and the release then runs nothing. A press released
// outside the button runs neither. While the pointer is over an enabled button that has a
// delayed action, a small pop-up arrow shows in its corner.
class DelayedActionButton : public ToolbarLikeButton
{
    Q_OBJECT

public:
    explicit DelayedActionButton(QWidget *parent = nullptr);

    const std::function<void()> &normalAction() const { return m_normalAction; }
    void setNormalAction(std::function<void()> action) { m_normalAction = std::move(action); }
    const std::function<void()> &delayedAction() const { return m_delayedAction; }
    void setDelayedAction(std::function<void()> action);

    bool isArrowShown() const { return m_arrowShown; }
    // The press-and-hold watch of the button.
    DelayedMenuPress &press() const { return *m_press; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updateArrow();

    std::function<void()> m_normalAction;
    std::function<void()> m_delayedAction;
    DelayedMenuPress *m_press;
    bool m_arrowShown = false;
};
