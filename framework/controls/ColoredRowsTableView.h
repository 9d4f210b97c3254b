#pragma once

#include "framework/controls/ColoredTableRowView.h"

#include <QTreeView>

#include <memory>

// A list of rows (a flat tree view) whose rows draw their selection through a row view;
// the cells draw their content only, with the selected rows' text colours.
class ColoredRowsTableView : public QTreeView
{
    Q_OBJECT

public:
    explicit ColoredRowsTableView(QWidget *parent = nullptr);
    ~ColoredRowsTableView() override;

    ColoredTableRowView &rowView() const { return *m_rowView; }
    // Replaces the row view (a subclass with other colours); it draws for this list.
    void setRowView(std::unique_ptr<ColoredTableRowView> rowView);

protected:
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    std::unique_ptr<ColoredTableRowView> m_rowView;
};
