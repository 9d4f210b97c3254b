#include "framework/controls/DelayedMenuPress.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>

namespace {

int holdIntervalOverride = -1;

} // namespace

DelayedMenuPress::DelayedMenuPress(QAbstractButton *button, MenuSource menu, Placement placement)
    : QObject(button)
    , m_button(button)
    , m_watched(button)
    , m_menu(std::move(menu))
    , m_placement(placement)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { showMenu(); });
    button->installEventFilter(this);
}

DelayedMenuPress::DelayedMenuPress(QAbstractButton *button, HoldAction action)
    : QObject(button)
    , m_button(button)
    , m_watched(button)
    , m_action(std::move(action))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { showMenu(); });
    button->installEventFilter(this);
}

int DelayedMenuPress::holdInterval()
{
    if (holdIntervalOverride >= 0)
        return holdIntervalOverride;
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void DelayedMenuPress::setHoldInterval(int milliseconds)
{
    holdIntervalOverride = milliseconds < 0 ? -1 : milliseconds;
}

void DelayedMenuPress::takePress()
{
    m_timer.stop();
    m_menuWasShown = true;
    // The menu or action takes the rest of the press: the button goes up without a click,
    // and its release (which a menu receives, or the button after the menu closed) sends
    // nothing.
    m_button->setDown(false);
}

bool DelayedMenuPress::showMenu()
{
    if (m_action) {
        if (!m_button)
            return false;
        const QPointer<DelayedMenuPress> guard(this);
        const bool took = m_action();
        if (guard && took && m_button)
            takePress();
        return took;
    }
    QMenu *menu = m_menu ? m_menu() : nullptr;
    if (!m_button || !menu || menu->isEmpty() || !m_button->isVisible())
        return false;
    const QPoint position = m_placement == Placement::BelowButton
        ? m_button->mapToGlobal(QPoint(-4, m_button->height() + 2))
        : (m_pointer.isNull() ? m_button->mapToGlobal(m_button->rect().center()) : m_pointer);
    takePress();
    menu->popup(position);
    Q_EMIT menuShown(menu);
    return true;
}

bool DelayedMenuPress::eventFilter(QObject *watched, QEvent *event)
{
    // A button being destroyed still sends events (its focus goes) when it is no longer a
    // button: the cast tells, where the typed pointer would cast it.
    auto *button = watched == m_watched ? qobject_cast<QAbstractButton *>(watched) : nullptr;
    if (!button)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !button->isEnabled())
            break;
        m_menuWasShown = false;
        m_pointer = mouse->globalPosition().toPoint();
        if (m_action || (m_menu && m_menu()))
            m_timer.start(holdInterval());
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pointer = mouse->globalPosition().toPoint();
        // After the menu opened, a move must not press the button down again.
        if (m_menuWasShown && mouse->buttons().testFlag(Qt::LeftButton))
            return true;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        m_timer.stop();
        if (m_menuWasShown) {
            m_menuWasShown = false;
            // Up before the button sees the release: it then ends the press without a click.
            button->setDown(false);
        }
        break;
    }
    case QEvent::Hide:
        m_timer.stop();
        break;
    default:
        break;
    }
    return false;
}
