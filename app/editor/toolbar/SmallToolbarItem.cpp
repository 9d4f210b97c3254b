/*
 * Builds a separate flat button for each widget request.
 */
#include "app/editor/toolbar/SmallToolbarItem.h"

#include <QToolButton>

SmallToolbarItem::SmallToolbarItem(QObject *parent)
    : QWidgetAction(parent)
{ }

QWidget *SmallToolbarItem::createWidget(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    // The default action supplies the button's icon and enabled state, and clicks trigger it.
    button->setDefaultAction(this);
    button->setAutoRaise(true);
    button->setIconSize(size);
    button->setFixedSize(size);
    return button;
}
