#pragma once

#include <QColor>

class QPainter;
class QPalette;
class QRect;

// How a selected row of the browsers' resource lists is drawn: the whole row, square corners,
// in the browser row background colour, whatever part of the row is being repainted. (The
// workspace page's own list draws the search results' rounded selection instead.)
namespace BrowserRowView {

// The browser row background: the palette's highlight washed into its base, so the row's
// text keeps its own colour over it.
QColor backgroundColor(const QPalette &palette);
void drawSelection(QPainter &painter, const QRect &rowBounds, const QPalette &palette);

} // namespace BrowserRowView
