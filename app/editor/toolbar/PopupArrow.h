#pragma once

#include <QRect>

class QPainter;
class QWidget;

// The small pop-up arrow that the editor's buttons with a menu or a second action show in
// their upper right corner while the pointer is over them: 7 x 7 points, 3 from the right
// edge and 2 from the top, in the system's grey.
namespace PopupArrow {

QRect rect(const QRect &buttonRect);
void paint(QPainter &painter, const QWidget &button);

} // namespace PopupArrow
