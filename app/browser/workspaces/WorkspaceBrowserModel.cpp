/*
 * Sorts workspaces by an optional descriptor on top of the source model's order. setSortDescriptor
 * stores the descriptor before it triggers the sort, because lessThan reads it back, and lessThan
 * turns to the source row numbers when the descriptor finds two workspaces equal.
 */
#include "app/browser/workspaces/WorkspaceBrowserModel.h"

#include "app/models/WorkspaceListModel.h"

WorkspaceBrowserModel::WorkspaceBrowserModel(WorkspaceListModel &source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(&source)
{
    // Lets the proxy move a row by itself when the source reports changed data, without another
    // call to sort().
    setDynamicSortFilter(true);
    setSourceModel(&source);
}

void WorkspaceBrowserModel::setSortDescriptor(std::optional<Sortable::SortDescriptor> descriptor)
{
    m_descriptor = descriptor;
    if (!m_descriptor) {
        // Column -1 is the source's own order.
        sort(-1);
        return;
    }
    // Sorting the same column again after the descriptor changed must compare anew.
    if (sortColumn() == 0)
        invalidate();
    sort(0);
}

bool WorkspaceBrowserModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const WorkspacePointer a = m_source->workspace(left);
    const WorkspacePointer b = m_source->workspace(right);
    if (!m_descriptor || !a || !b)
        return left.row() < right.row();
    const std::weak_ordering order = (*m_descriptor)(*a, *b);
    if (order != std::weak_ordering::equivalent)
        return order == std::weak_ordering::less;
    return left.row() < right.row();
}
