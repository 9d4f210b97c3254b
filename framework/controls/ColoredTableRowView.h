#pragma once

#include <QAbstractItemView>
#include <QColor>
#include <QPointer>
#include <QRectF>

class QPainter;

// How the rows of a list draw their selection: a rounded rectangle, inset from the row's
// edges, in the accent colour while the list has the focus of its window and in light grey
// otherwise, whatever the row's other highlighting. Subclasses choose other colours.
class ColoredTableRowView
{
public:
    // The list whose rows this draws (held weakly).
    explicit ColoredTableRowView(QAbstractItemView *tableView = nullptr);
    virtual ~ColoredTableRowView();

    QAbstractItemView *tableView() const { return m_tableView; }
    void setTableView(QAbstractItemView *tableView) { m_tableView = tableView; }

    virtual QColor selectionColor() const;
    virtual QColor inactiveSelectionColor() const;
    // True when the list is its window's focus widget.
    virtual bool isTableFocused() const;

    // The row's bounds inset by 8 horizontally and 1 vertically, corners of radius 5.
    void drawSelection(QPainter *painter, const QRect &rowBounds) const;
    static QRectF selectionRect(const QRect &rowBounds);

private:
    QPointer<QAbstractItemView> m_tableView;
};
