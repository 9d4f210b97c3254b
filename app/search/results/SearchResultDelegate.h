#pragma once

#include <QStyledItemDelegate>

// Paints one row of the search results (a workspace, a resource or a command row): its icon,
// its name and the line under it, from the model's roles, with a rounded selection that looks
// the same whether or not the window is active. Every row has the same height, so a list of
// 50,000 rows lays out at once. Texts are painted as plain text.
class SearchResultDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 44;
    static constexpr int iconSize = 28;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
