#include "framework/foundation/table/TableViewDataSourceProtocol.h"

#include <algorithm>

TableViewDataSourceProtocol::TableViewDataSourceProtocol() = default;

TableViewDataSourceProtocol::~TableViewDataSourceProtocol() = default;

int TableViewDataSourceProtocol::indexOf(const TableViewItem *item) const
{
    if (!item)
        return -1;
    const int rows = count();
    for (int row = 0; row < rows; ++row) {
        if (tableViewItem(row).get() == item)
            return row;
    }
    return -1;
}

bool TableViewDataSourceProtocol::moveItemsAsBlock(QList<int> rows, int destinationRow)
{
    const int total = count();
    if (rows.isEmpty() || destinationRow < 0 || destinationRow > total)
        return false;
    std::sort(rows.begin(), rows.end());
    if (std::adjacent_find(rows.cbegin(), rows.cend()) != rows.cend() || rows.first() < 0 || rows.last() >= total)
        return false;

    // Items are followed by identity while single moves shift the rows under them: each
    // moved item is put just before the anchor (the first item not moved at or after the
    // destination), so they end up side by side in their order, and nothing else moves.
    QList<const TableViewItem *> moved;
    moved.reserve(rows.size());
    for (int row : std::as_const(rows))
        moved.append(tableViewItem(row).get());
    const TableViewItem *anchor = nullptr;
    for (int row = destinationRow; row < total && !anchor; ++row) {
        if (!std::binary_search(rows.cbegin(), rows.cend(), row))
            anchor = tableViewItem(row).get();
    }
    for (const TableViewItem *item : std::as_const(moved)) {
        const int from = indexOf(item);
        int to = count() - 1;
        if (anchor) {
            const int anchorRow = indexOf(anchor);
            to = from < anchorRow ? anchorRow - 1 : anchorRow;
        }
        if (from < 0 || !moveItem(from, to))
            return false;
    }
    return true;
}

void TableViewDataSourceProtocol::setSelectionIndexes(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    m_selectionIndexes = rows;
    Q_EMIT selectionChanged(m_selectionIndexes);
}
