/*
 * Draws a selected row in two passes: the row view paints one shape across the whole viewport,
 * then the tree view paints the cells over it with a transparent highlight. The row view picks its
 * colour while painting, from the list's focus, so a focus change has to repaint the rows. There
 * is a row view at all times, as drawRow() uses it unchecked.
 */
#include "framework/controls/ColoredRowsTableView.h"

#include <QPainter>

ColoredRowsTableView::ColoredRowsTableView(QWidget *parent)
    : QTreeView(parent)
    , m_rowView(std::make_unique<ColoredTableRowView>(this))
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Lets the view measure one row for all; rows of differing heights would be laid out wrongly.
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
}

ColoredRowsTableView::~ColoredRowsTableView() = default;

void ColoredRowsTableView::setRowView(std::unique_ptr<ColoredTableRowView> rowView)
{
    // Null restores the default row view, so m_rowView never becomes empty.
    if (!rowView)
        rowView = std::make_unique<ColoredTableRowView>();
    rowView->setTableView(this);
    m_rowView = std::move(rowView);
    viewport()->update();
}

void ColoredRowsTableView::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    if (selected) {
        QRect rowBounds = option.rect;
        rowBounds.setLeft(0);
        // QRect's right edge is inclusive: a viewport 300 wide gives right 299 and a width of 300.
        rowBounds.setRight(viewport()->width() - 1);
        m_rowView->drawSelection(painter, rowBounds);
    }
    // The row view has drawn the selection: the cells and the style's row background must
    // not draw it again over the rounded shape.
    QStyleOptionViewItem cellOption = option;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        cellOption.palette.setBrush(group, QPalette::Highlight, Qt::transparent);
    QTreeView::drawRow(painter, cellOption, index);
}

void ColoredRowsTableView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void ColoredRowsTableView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}
