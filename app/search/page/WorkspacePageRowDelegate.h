#pragma once

#include <QStyledItemDelegate>

// Paints the rows of the workspace page: a resource as its kind's icon and its name, a
// separator as its title over a thin line. The selected row is a rounded highlight inset
// from the list's edges. Rows are painted, never made of widgets; their text is the model's.
class WorkspacePageRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
