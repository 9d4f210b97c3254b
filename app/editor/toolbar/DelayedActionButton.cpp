#include "app/editor/toolbar/DelayedActionButton.h"

#include "app/editor/toolbar/PopupArrow.h"
#include "framework/controls/DelayedMenuPress.h"

#include <QEvent>
#include <QPainter>

DelayedActionButton::DelayedActionButton(QWidget *parent)
    : ToolbarLikeButton(parent)
{
    // A held press is the delayed action's alone, with or without one: no click follows it.
    // The press is the button's child, so its action never runs after the button went.
    m_press = new DelayedMenuPress(this, [this] {
        if (m_delayedAction)
            m_delayedAction();
        return true;
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_normalAction)
            m_normalAction();
    });
}

void DelayedActionButton::setDelayedAction(std::function<void()> action)
{
    m_delayedAction = std::move(action);
    updateArrow();
}

void DelayedActionButton::updateArrow()
{
    const bool shown = isHovered() && isEnabled() && bool(m_delayedAction);
    if (shown == m_arrowShown)
        return;
    m_arrowShown = shown;
    update();
}

void DelayedActionButton::enterEvent(QEnterEvent *event)
{
    ToolbarLikeButton::enterEvent(event);
    updateArrow();
}

void DelayedActionButton::leaveEvent(QEvent *event)
{
    ToolbarLikeButton::leaveEvent(event);
    updateArrow();
}

void DelayedActionButton::changeEvent(QEvent *event)
{
    ToolbarLikeButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateArrow();
}

void DelayedActionButton::paintEvent(QPaintEvent *event)
{
    ToolbarLikeButton::paintEvent(event);
    if (!m_arrowShown)
        return;
    QPainter painter(this);
    PopupArrow::paint(painter, *this);
}
