/*
 * Paints the selection behind a row and chooses its colour. drawSelection() insets the row's
 * bounds, then asks the virtual isTableFocused() and colour methods at each paint, so nothing is
 * cached and overrides take effect. Without a list, the row counts as unfocused.
 */
#include "framework/controls/ColoredTableRowView.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

ColoredTableRowView::ColoredTableRowView(QAbstractItemView *tableView)
    : m_tableView(tableView)
{ }

ColoredTableRowView::~ColoredTableRowView() = default;

QColor ColoredTableRowView::selectionColor() const
{
    // Qt 6.4 has no accent role of its own: the palette's highlight is the accent.
    const QPalette palette = m_tableView ? m_tableView->palette() : QPalette();
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor ColoredTableRowView::inactiveSelectionColor() const
{
    return QColor(Qt::lightGray);
}

bool ColoredTableRowView::isTableFocused() const
{
    if (!m_tableView)
        return false;
    const QWidget *window = m_tableView->window();
    // A window remembers its focus widget while inactive, so the accent stays when another window
    // comes forward. A cell editor holding the focus gives false.
    return window && window->focusWidget() == m_tableView;
}

QRectF ColoredTableRowView::selectionRect(const QRect &rowBounds)
{
    // A row 200 by 24 at the origin gives x 8 to 192 and y 1 to 23; one 16 wide or less comes out
    // empty and is not drawn.
    return QRectF(rowBounds).adjusted(8, 1, -8, -1);
}

void ColoredTableRowView::drawSelection(QPainter *painter, const QRect &rowBounds) const
{
    const QRectF rect = selectionRect(rowBounds);
    if (rect.isEmpty())
        return;
    QPainterPath path;
    path.addRoundedRect(rect, 5, 5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, isTableFocused() ? selectionColor() : inactiveSelectionColor());
    painter->restore();
}
