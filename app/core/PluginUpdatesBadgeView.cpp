/*
 * Paints a small dot in the corner of a button and keeps it there. attach() makes the dot a child
 * of the button, so the button owns it and a later attach() finds the same one. setCount() decides
 * whether it shows, and the event filter moves it when the button is resized.
 */
#include "app/core/PluginUpdatesBadgeView.h"

#include <QEvent>
#include <QPainter>

PluginUpdatesBadgeView *PluginUpdatesBadgeView::attach(QWidget &button)
{
    if (auto *existing = button.findChild<PluginUpdatesBadgeView *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new PluginUpdatesBadgeView(button);
}

PluginUpdatesBadgeView::PluginUpdatesBadgeView(QWidget &button)
    : QWidget(&button)
{
    setObjectName(QStringLiteral("pluginUpdatesBadge"));
    // A mark on the button, not a control: clicks go through to the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(sizeHint());
    button.installEventFilter(this);
    // Needs the size set above, since the position is worked out from width(): on a button 30 wide
    // the 8-wide dot lands at x = 30 - 8 - 1 = 21.
    place();
    setVisible(false);
}

void PluginUpdatesBadgeView::setCount(int count)
{
    // A negative count is taken as 0 and hides the dot.
    m_count = std::max(0, count);
    setAccessibleName(m_count == 1 ? tr("1 plugin update available", "Accessibility label of the plug-in updates badge")
                                   : tr("%1 plugin updates available", "Accessibility label of the plug-in updates badge")
                                         .arg(m_count));
    setVisible(m_count > 0);
    // Siblings added to the button later would otherwise cover the dot.
    if (m_count > 0)
        raise();
}

void PluginUpdatesBadgeView::place()
{
    if (const QWidget *button = parentWidget())
        move(button->width() - width() - 1, 2);
}

bool PluginUpdatesBadgeView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void PluginUpdatesBadgeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    painter.drawEllipse(rect());
}
