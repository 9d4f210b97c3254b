/*
 * Places the arrow in a button's own coordinates and draws it there in the palette's disabled text
 * colour.
 */
#include "app/editor/toolbar/PopupArrow.h"

#include "app/editor/toolbar/ToolbarImages.h"
#include "framework/foundation/ImageExtensions.h"

#include <QPainter>
#include <QPalette>
#include <QWidget>

namespace PopupArrow {

QRect rect(const QRect &buttonRect)
{
    // For a button 40 wide, x is 40 - 7 - 3 = 30.
    return QRect(buttonRect.width() - 7 - 3, 2, 7, 7);
}

void paint(QPainter &painter, const QWidget &button)
{
    const QColor grey = button.palette().color(QPalette::Disabled, QPalette::WindowText);
    painter.drawImage(rect(button.rect()), imageWithTintColor(ToolbarImages::popupArrow(), grey));
}

} // namespace PopupArrow
